// The rules files of the lists folder, compiled, each with where it comes from.
#pragma once

#include <string>

#include "list_index.h"
#include "rules.h"

// One rules file, compiled.
class RulesIndex {
  public:
    // `order` is the file's name, which orders the files.
    RulesIndex(CompiledRules rules, std::string order);

    const Source& source() const { return source_; }
    const CompiledRules& rules() const { return rules_; }

  private:
    Source source_;
    CompiledRules rules_;
};

using KnownRules = ByFile<RulesIndex>;
