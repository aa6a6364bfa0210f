// newsview's entry on its page, in the site's one module (pack/site/page_main.cpp): the page's
// arguments, the first of them the program's name, the second the art file the page fetched.
#pragma once

namespace newsview {

void NewsviewOnPage(int argc, char** argv);

}  // namespace newsview
