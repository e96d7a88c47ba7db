// The application icon, embedded in the program as PNG bytes.
#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

wxBitmap icon_bitmap();
wxIcon make_app_icon();
