#include "../pc/user_host.h"
#include "newsview.h"

int main() { return pc::RunOnUserHost(NewsviewProgram); }
