// The widths of many texts in one font, quickly. Each character's advance is measured once and a
// text's width estimated as the sum of its characters' advances: shaping (kerning, ligatures,
// joined letters) narrows a text against that sum rather than widening it, so the texts that are
// widest by estimate are the ones worth measuring whole. For plain ASCII the estimate, and a
// pixel or two for the rounding of fractional widths, is a width the text fits in.
#pragma once

#include <array>
#include <string_view>

#include <wx/dc.h>

#include "seeded_hash.h"

class TextWidths {
  public:
    explicit TextWidths(wxDC& dc) : dc(dc) { ascii.fill(-1); }

    int estimate(std::string_view utf8);
    int exact(std::string_view utf8) const;
    // A width the text fits in: the estimate and some room for rounding for ASCII, else the
    // text measured whole.
    int fitting(std::string_view utf8);

  private:
    static constexpr int SUBPIXELS = 16;
    // A character's advance, in sixteenths of a pixel.
    int advance(char32_t cp);

    wxDC& dc;
    std::array<int, 128> ascii;
    SeededMap<std::uint64_t, int> others;
};
