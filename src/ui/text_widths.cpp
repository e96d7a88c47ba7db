#include "text_widths.h"

#include <algorithm>

#include "utf8.h"
#include "wx_text.h"

int TextWidths::advance(char32_t cp) {
    // In sixteenths of a pixel: the character sixteen times over, so that the rounding of the
    // extent to whole pixels costs a sixteenth.
    const auto measure = [this, cp] {
        std::string many;
        for (int i = 0; i < SUBPIXELS; ++i) {
            utf8::append(many, cp);
        }
        return dc.GetTextExtent(to_wx(many)).x;
    };
    if (cp < ascii.size()) {
        int& w = ascii[cp];
        if (w < 0) {
            w = measure();
        }
        return w;
    }
    const auto [it, added] = others.try_emplace(cp, 0);
    if (added) {
        it->second = measure();
    }
    return it->second;
}

int TextWidths::estimate(std::string_view text) {
    long long width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const utf8::Char c = utf8::decode(text, pos);
        width += advance(c.cp);
        pos += c.len;
    }
    return static_cast<int>((width + SUBPIXELS - 1) / SUBPIXELS);
}

int TextWidths::exact(std::string_view text) const {
    return dc.GetTextExtent(to_wx(text)).x;
}

int TextWidths::fitting(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Characters' fractional widths round either way: up to 2 px over 300 characters, as seen.
    const int rounding = 2 + static_cast<int>(text.size() / 64);
    return ascii ? estimate(text) + rounding : exact(text);
}
