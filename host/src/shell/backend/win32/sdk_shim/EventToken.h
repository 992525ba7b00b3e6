// Microsoft's WebView2 header asks for this name; Debian's mingw-w64 spells it in lower case.
#include <eventtoken.h>
