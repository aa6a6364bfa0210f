// newsview's art phase alone, on the user's host: the art file of the current folder shown line
// by line as the program shows it after the news. The pty tests reach that phase through it at
// once, where the program itself speaks for a minute and more first.
#include "hosts/user_host.h"
#include "toolkit/console.h"
#include "newsview/art_file.h"
#include "newsview/tick_timer.h"

int main() {
  return hosts::RunOnUserHost({}, {[] {
                                toolkit::InitConsole();
                                newsview::InstallTickTimer();
                                newsview::ShowArtFile();
                              }});
}
