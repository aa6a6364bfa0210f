// newsview on its page: the art file is the one the page fetched, named by its one argument.
#include "newsview/web_main.h"

#include "newsview/art_file.h"
#include "newsview/art_location.h"
#include "newsview/newsview.h"
#include "hosts/web/web_host.h"

namespace newsview {

namespace {

hosts::OfferedFile Nothing() { return {}; }

}  // namespace

void NewsviewOnPage(int argc, char** argv) {
  ArtFilePath = argc > 1 ? argv[1] : ArtFileName;
  hosts::RunOnPage(NewsviewProgram, Nothing);
}

}  // namespace newsview
