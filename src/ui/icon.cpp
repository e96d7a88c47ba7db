/*
 * Decodes the PNG bytes linked into the program to a bitmap and makes the application icon from
 * it.
 */
#include "icon.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>

extern const unsigned char ICON_PNG[];
extern const std::size_t ICON_PNG_SIZE;

namespace {

wxBitmap icon_bitmap() {
    // wxWidgets needs this handler to read PNG; the check avoids adding it twice.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(ICON_PNG, ICON_PNG_SIZE);
    return wxBitmap(wxImage(stream, wxBITMAP_TYPE_PNG));
}

}  // namespace

wxIcon make_app_icon() {
    wxIcon icon;
    icon.CopyFromBitmap(icon_bitmap());
    return icon;
}
