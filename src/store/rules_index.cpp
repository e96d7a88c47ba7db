#include "rules_index.h"

#include <utility>

#include "legible.h"

RulesIndex::RulesIndex(CompiledRules rules, std::string order)
    : source_{legible::cut(rules.file().title, legible::TITLE), std::move(order),
              // An address longer than any browser takes is no address to fetch.
              rules.file().update_url.size() <= 2048 ? rules.file().update_url : std::string()},
      rules_(std::move(rules)) {}
