// The system clipboard's plain text, in and out.
#pragma once

#include <string>

// The clipboard's text as the bytes its owner gave (UTF-8 by the text targets' rules), or empty
// text when it holds none. Ill-formed bytes stay as they are: the parser replaces them one
// character at a time, where a conversion to wxString would drop the whole text.
std::string clipboard_text();

// Puts UTF-8 text on the clipboard.
void set_clipboard(const std::string& text);
