#include "rules_index.h"

#include <utility>

#include "shown.h"

RulesIndex::RulesIndex(CompiledRules rules, std::string order)
    : source_{shown::cut(rules.file().title, shown::TITLE), std::move(order),
              // An address longer than any browser takes is no address to fetch.
              rules.file().update_url.size() <= 2048 ? rules.file().update_url : std::string()},
      rules_(std::move(rules)) {}
