// A custom column's definition, as the user enters it and the settings file keeps it.
#pragma once

#include <string>

namespace option {

struct CustomDef {
    std::string name;  // the header; never empty
    std::string format;

    bool operator==(const CustomDef& o) const { return name == o.name && format == o.format; }
};

}  // namespace option
