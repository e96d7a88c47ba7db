// The application icon, embedded in the program as PNG bytes.
#pragma once

#include <wx/icon.h>

wxIcon make_app_icon();
