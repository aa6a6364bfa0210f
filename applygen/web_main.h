// applygen's entry on its page, in the site's one module (pack/site/page_main.cpp): the page's
// arguments, the first of them the program's name.
#pragma once

namespace applygen {

void ApplygenOnPage(int argc, char** argv);

}  // namespace applygen
