#include "flow.h"
#include "user_host.h"

int main() { return pc::RunOnUserHost(ApplygenProgram); }
