#include "clipboard.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include "utf8.h"

namespace {

// Takes the bytes of one clipboard format as they come, straight into a string: no
// conversion, and no copy beyond the one out of the toolkit's buffer.
class BytesDataObject : public wxDataObjectSimple {
  public:
    explicit BytesDataObject(const wxDataFormat& format) : wxDataObjectSimple(format) {}

    std::string bytes;

    size_t GetDataSize() const override { return bytes.size(); }
    bool GetDataHere(void* buf) const override {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(buf));
        return true;
    }
    bool SetData(size_t len, const void* buf) override {
        bytes.assign(static_cast<const char*>(buf), len);
        return true;
    }
};

#ifdef __WXMSW__

// Windows keeps the text in UTF-16, ending in a null character: converted to UTF-8 once.
std::string read_text() {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        BytesDataObject data(wxDF_UNICODETEXT);
        if (wxTheClipboard->GetData(data)) {
            std::u16string units(data.bytes.size() / sizeof(char16_t), u'\0');
            std::copy(data.bytes.begin(), data.bytes.begin() + units.size() * sizeof(char16_t),
                      reinterpret_cast<char*>(units.data()));
            return utf8::from_utf16(std::u16string_view(units).substr(0, units.find(u'\0')));
        }
    }
    return {};
}

#else

// The X text targets in order of preference; STRING holds ISO 8859-1.
struct Target {
    wxDataFormat format;
    bool latin1;
};

std::string read_text() {
    // wxDF_UNICODETEXT is X's UTF8_STRING, wxDF_TEXT its STRING.
    const Target targets[] = {
        {wxDataFormat(wxDF_UNICODETEXT), false}, {wxDataFormat("text/plain;charset=utf-8"), false},
        {wxDataFormat(wxDF_TEXT), true},         {wxDataFormat("TEXT"), false},
        {wxDataFormat("text/plain"), false},
    };
    for (const Target& target : targets) {
        if (!wxTheClipboard->IsSupported(target.format)) {
            continue;
        }
        BytesDataObject data(target.format);
        bool got = false;
        {
            // An owner that offers a target and then sends nothing for it is not worth a
            // message: the next target is tried.
            wxLogNull quiet;
            const wxAssertHandler_t handler = wxSetAssertHandler(nullptr);
            got = wxTheClipboard->GetData(data);
            wxSetAssertHandler(handler);
        }
        if (got) {
            return target.latin1 ? utf8::from_latin1(data.bytes) : std::move(data.bytes);
        }
    }
    return {};
}

#endif

}  // namespace

std::string clipboard_text() {
    std::string text;
    if (wxTheClipboard->Open()) {
        text = read_text();
        wxTheClipboard->Close();
    }
    return text;
}

void set_clipboard(const std::string& text) {
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.data(), text.size())));
        wxTheClipboard->Close();
    }
}
