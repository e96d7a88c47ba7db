/*
 * Turns encoded pictures into plain pixel arrays and those into bitmaps. `decode_face` copies the
 * pixels out of a wxImage into a Face, which needs no toolkit object to carry it between threads;
 * `face_bitmap` builds the image again and scales it to the size asked for. The handlers must be
 * installed before the first decoding.
 */
#include "faces.h"

#include <algorithm>
#include <cstring>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

// Looks before adding, so a second call registers nothing twice; wxImage owns the handlers from
// then on.
void install_face_handlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) {
        wxImage::AddHandler(new wxJPEGHandler);
    }
}

std::optional<Face> decode_face(std::string_view bytes) {
    // A picture that cannot be read shows none; no dialog says so.
    const wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) {
        return std::nullopt;
    }
    // Only shrinks: 64 x 64 becomes 32 x 32, while 16 x 16 keeps its size.
    if (image.GetWidth() > FACE_SIDE || image.GetHeight() > FACE_SIDE) {
        image.Rescale(FACE_SIDE, FACE_SIDE, wxIMAGE_QUALITY_HIGH);
    }
    Face face;
    face.width = image.GetWidth();
    face.height = image.GetHeight();
    const std::size_t pixels =
        static_cast<std::size_t>(face.width) * static_cast<std::size_t>(face.height);
    // Three bytes a pixel, so 3072 for 32 x 32; copied because the image's buffers go with it on
    // return.
    face.rgb.assign(image.GetData(), image.GetData() + 3 * pixels);
    if (image.HasAlpha()) {
        face.alpha.assign(image.GetAlpha(), image.GetAlpha() + pixels);
    }
    return face;
}

wxBitmap face_bitmap(const Face& face, int side) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(face.width, 0)) *
                               static_cast<std::size_t>(std::max(face.height, 0));
    // The copies below trust these sizes. Negative sides were clamped to 0, and a mismatch gives
    // an invalid bitmap.
    if (pixels == 0 || face.rgb.size() != 3 * pixels ||
        (!face.alpha.empty() && face.alpha.size() != pixels)) {
        return wxBitmap();
    }
    wxImage image(face.width, face.height);
    std::memcpy(image.GetData(), face.rgb.data(), face.rgb.size());
    if (!face.alpha.empty()) {
        // Allocates the alpha buffer; without it GetAlpha returns null.
        image.InitAlpha();
        std::memcpy(image.GetAlpha(), face.alpha.data(), face.alpha.size());
    }
    if (face.width != side || face.height != side) {
        image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    }
    return wxBitmap(image);
}
