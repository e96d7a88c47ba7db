// The words of the lists codes.
#include "message_text.h"
#include "tr.h"

namespace words {

namespace {

// The sentence with the message's arguments in it, as many as it takes.
std::string with(const std::string& form, const Message& m) {
    // Four is the highest placeholder number used with this overload (%4$s in RuleLeftOutPattern).
    // A form that names a fifth argument needs a longer list here. Arguments the message does not
    // have come as empty text.
    return format(form, {arg(m, 0), arg(m, 1), arg(m, 2), arg(m, 3)});
}

// For sentences that need an argument written otherwise than arg writes it, such as a limit in
// plain digits. The list holds views, not copies: strings made inside the call live until the
// whole return expression is done, which is long enough. A list stored in a variable first would
// be left with views of destroyed strings.
std::string with(const std::string& form, std::initializer_list<std::string_view> args) {
    return format(form, args);
}

}  // namespace

// Each case chooses a form by code, and with() fills it from the message. Where a number decides
// between singular and plural, count_of must read the same argument that the form prints beside
// the noun, and that is not always the first one. Many of the texts are fragments meant to be held
// as an argument of another message, so they have no capital and no full stop.
std::optional<std::string> lists_words(const Message& m) {
    switch (m.code) {
        // Any file of the folder.
        case Code::ListFileProblem:
            // TRANSLATORS: a file's name, then what is wrong with it.
            return with(_("%1$s: %2$s"), m);
        case Code::ListProblemsMore:
            // Argument 0 is the first problem, argument 1 how many others there are: "a.json is
            // gone (and 2 more)". The two English forms are the same, but the count is still
            // passed, as another language may need different words for different numbers.
            return with(P_("%1$s (and %2$s more)", "%1$s (and %2$s more)", count_of(m, 1)), m);
        case Code::ListJsonAt:
            return with(_("line %1$s, column %2$s: %3$s"), m);
        case Code::ListNulByte:
            return _("a NUL byte");
        case Code::ListTooDeep:
            return with(P_("nested more than %1$s level deep", "nested more than %1$s levels deep",
                           count_of(m, 0)),
                        m);
        case Code::ListTooLarge:
            // "MiB" does not change with the number, so no plural is chosen here, while
            // ListsOverCapBytes has to choose between "byte" and "bytes".
            return with(_("%1$s is larger than %2$s MiB, far more than any list"), m);
        case Code::ListGone:
            return with(_("%1$s is gone"), m);
        case Code::ListNotAFile:
            return with(_("%1$s is not a file"), m);
        case Code::ListUnreadable:
            return with(_("%1$s could not be read"), m);
        case Code::ListsOverCapMiB:
            return with(_("%1$s was not read: your lists hold more than %2$s MiB in all"), m);
        case Code::ListsOverCapBytes:
            // arg would write the limit by the locale, perhaps with its digits grouped.
            // std::to_string gives bare digits, so 1048576 stays "1048576". The plural is chosen
            // by argument 1, the limit, and not by the file name before it.
            return with(P_("%1$s was not read: your lists hold more than %2$s byte in all",
                           "%1$s was not read: your lists hold more than %2$s bytes in all",
                           count_of(m, 1)),
                        {arg(m, 0), std::to_string(count_of(m, 1))});
        case Code::ListNothingRead:
            return _("nothing read");

        // A player list file.
        case Code::ListNoObject:
            return _("no player list: it holds no JSON object");
        // Here the file has "players" but its value is of the wrong kind; ListNoPlayers is for a
        // file without that key.
        case Code::ListPlayersNotAList:
            return _("no player list: \"players\" is not a list of entries");
        case Code::ListCancelled:
            return _("no player list: its reading was cancelled");
        case Code::ListNoPlayers:
            return _("no player list: it has no \"players\"");
        case Code::ListEntryNotAnObject:
            // The entry's number is printed as it comes. Nothing here adds one to it, so the
            // sender decides whether entries count from 0 or 1, and must do so alike for all the
            // entry codes.
            return with(_("entry %1$s is not an object"), m);
        case Code::ListEntryNoSteamid:
            return with(_("entry %1$s has no \"steamid\""), m);
        case Code::ListEntrySteamidKind:
            return with(_("entry %1$s \"steamid\" is neither text nor a number"), m);
        case Code::ListEntryTextNoSteamId:
            // The value stands in quotation marks because it was text in the file;
            // ListEntryNumberNoSteamId prints a number without them. So "12" and 12 can be told
            // apart by the reader.
            return with(_("entry %1$s \"steamid\": \"%2$s\" is no Steam ID"), m);
        case Code::ListEntryNumberNoSteamId:
            return with(_("entry %1$s \"steamid\": %2$s is no Steam ID"), m);
        case Code::ListEntryTooManyAttributes:
            // The plural follows argument 1, the limit. Choosing by argument 0 would go by the
            // entry's number, and entry 1 with a limit of 8 would read "8 attribute".
            return with(P_("entry %1$s has more than %2$s attribute; the rest are left out",
                           "entry %1$s has more than %2$s attributes; the rest are left out",
                           count_of(m, 1)),
                        m);
        // This and the next two are noun phrases that fit the brackets of ListKeptAside: "a.json
        // held what cannot be written back as it was (a key written twice in one object): it is
        // kept as b.json".
        case Code::ListLossyNotUtf8:
            return _("bytes that are not UTF-8");
        case Code::ListLossyRepeatedKey:
            return _("a key written twice in one object");
        case Code::ListLossyLargeNumber:
            return _("a number too large to keep");
        case Code::ListKeptAside:
            // TRANSLATORS: the file, what of it cannot be written back, the copy of it.
            return with(
                _("%1$s held what cannot be written back as it was (%2$s): it is kept as %3$s"), m);

        // What a file holds, and a file the user adds to the folder.
        case Code::ListPlayers:
            // A count of 1 gives "1 player", and 0 gives "0 players" in English. This and
            // ListRules can be held as the last argument of ListAdded or ListAddedAs.
            return with(P_("%1$s player", "%1$s players", count_of(m, 0)), m);
        case Code::ListRules:
            return with(P_("%1$s rule", "%1$s rules", count_of(m, 0)), m);
        case Code::ListAdded:
            // TRANSLATORS: the file, then what it holds ("12 players").
            return with(_("Added %1$s to your lists: %2$s"), m);
        // The new name comes between the file and what it holds, so what it holds is argument 2
        // here but argument 1 in ListAdded. Changing a message from one code to the other means
        // moving its arguments too.
        case Code::ListAddedAs:
            // TRANSLATORS: the file, the name it takes in the folder, what it holds.
            return with(_("Added %1$s to your lists as %2$s: %3$s"), m);
        case Code::ListAlreadyAdded:
            return with(_("%1$s is already among your lists"), m);
        case Code::ListAlreadyAddedAs:
            return with(_("%1$s is already among your lists as %2$s"), m);
        case Code::ListNotAdded:
            // Argument 1 is the reason, and may be one of the "no player list" or "no rules file"
            // messages, which bring a colon of their own.
            return with(_("%1$s was not added to your lists: %2$s"), m);

        // A rules file: a rule's number, then where in it ("triggers"."mode"), then more.
        case Code::RulesNoObject:
            return _("no rules file: it holds no JSON object");
        case Code::RulesNotAList:
            return _("no rules file: \"rules\" is not a list of rules");
        case Code::RulesNoRules:
            return _("no rules file: it has no \"rules\"");
        case Code::RulesMoreUnread:
            // English says "rules" of one too, as it always has.
            return with(P_("%1$s more rules could not be read", "%1$s more rules could not be read",
                           count_of(m, 0)),
                        m);
        case Code::RuleNotAnObject:
            return with(_("rule %1$s is not an object"), m);
        case Code::RuleHoldsNonText:
            // The place in the rule (argument 1) is printed without quotation marks, so it has to
            // bring its own: rule 3 with "triggers"."mode" gives: rule 3, "triggers"."mode" holds
            // a value that is not text. The same goes for the codes below that take a place.
            return with(_("rule %1$s, %2$s holds a value that is not text"), m);
        case Code::RuleHoldsNonObject:
            return with(_("rule %1$s, %2$s holds a value that is not an object"), m);
        case Code::RuleNotObjectAt:
            return with(_("rule %1$s, %2$s is not an object"), m);
        case Code::RuleNotListAt:
            return with(_("rule %1$s, %2$s is not a list"), m);
        case Code::RuleNotTextAt:
            return with(_("rule %1$s, %2$s is not text"), m);
        case Code::RuleNotBooleanAt:
            return with(_("rule %1$s, %2$s is not true or false"), m);
        case Code::RuleNoMode:
            return with(_("rule %1$s, %2$s has no \"mode\""), m);
        case Code::RuleNoPatterns:
            return with(_("rule %1$s, %2$s has no \"patterns\""), m);
        case Code::RuleAvatarNoHash:
            return with(_("rule %1$s, %2$s holds an object with no \"avatar_hash\""), m);
        case Code::RuleNoTriggersMode:
            // Argument 2 is the value found in the file, and the form puts the quotation marks
            // round it. The two accepted values are written out in the sentence, so it must change
            // along with them.
            return with(_("rule %1$s, %2$s: \"%3$s\" is neither \"match_all\" nor \"match_any\""),
                        m);
        case Code::RuleNoTextMode:
            // Neighbouring literals are joined with nothing between them, so the space before each
            // closing quotation mark is needed. Without it this would read
            // "starts_with,ends_with".
            return with(_("rule %1$s, %2$s: \"%3$s\" is no mode (equal, contains, starts_with, "
                          "ends_with, regex or word)"),
                        m);
        case Code::RuleTooManyPatterns:
            // The rule and its place come first, so the plural goes by argument 2, the limit. It
            // counts patterns and avatar hashes of the whole file together, though the sentence
            // names one rule.
            return with(P_("rule %1$s, %2$s: the file has more than %3$s pattern and avatar hash",
                           "rule %1$s, %2$s: the file has more than %3$s patterns and avatar "
                           "hashes",
                           count_of(m, 2)),
                        // The limit in digits, as it has always read ("100000").
                        {arg(m, 0), arg(m, 1), std::to_string(count_of(m, 2))});
        case Code::RuleNoAttribute:
            // The four attributes are spelled out in the text. One added to the rules but not here
            // would leave the user with an incomplete list.
            return with(_("rule %1$s, %2$s: \"%3$s\" is no attribute a rule gives (cheater, "
                          "suspicious, exploiter or racist)"),
                        m);
        case Code::RuleTooManyAttributes:
            return with(P_("rule %1$s, %2$s has more than %3$s attribute",
                           "rule %1$s, %2$s has more than %3$s attributes", count_of(m, 2)),
                        m);
        case Code::RuleNoKnownTrigger:
            // "triggers" is there but holds none of the four names; RuleNoTriggers is for a rule
            // without the key.
            return with(_("rule %1$s, \"triggers\" has none of \"username_text_match\", "
                          "\"personaname_text_match\", \"chatmsg_text_match\" and "
                          "\"avatar_match\""),
                        m);
        case Code::RuleNoTriggers:
            return with(_("rule %1$s has no \"triggers\""), m);
        case Code::RuleNoDescription:
            return with(_("rule %1$s has no \"description\""), m);
        case Code::RuleNoActions:
            return with(_("rule %1$s has no \"actions\": it would do nothing"), m);

        // A rule left out as it is compiled: its number, the trigger, the pattern.
        case Code::RuleLeftOutNoTrigger:
            // From here to RulesLeftOutOverAll each sentence gives the outcome as well as the
            // cause, so that the user knows the rule is not in use.
            return with(_("rule %1$s has no trigger; the rule is left out"), m);
        case Code::RuleLeftOutNoPatterns:
            return with(_("rule %1$s, \"%2$s\": \"patterns\" is empty; the rule is left out"), m);
        case Code::RuleLeftOutEmptyPattern:
            return with(_("rule %1$s, \"%2$s\": an empty pattern would match every player; the "
                          "rule is left out"),
                        m);
        case Code::RuleLeftOutNotAWord:
            return with(
                _("rule %1$s, \"%2$s\": pattern \"%3$s\" is not one word; the rule is left out"),
                m);
        case Code::RuleLeftOutTooLarge:
            return with(_("rule %1$s, \"%2$s\": pattern \"%3$s\" is too large to compile; the "
                          "rule is left out"),
                        m);
        // Uses all four arguments that with() passes: the rule's number, the trigger, the pattern
        // and the reason. The form puts the trigger and the pattern in quotation marks, so they
        // come without any.
        case Code::RuleLeftOutPattern:
            // TRANSLATORS: the last is the reason the regular expression library gives.
            return with(_("rule %1$s, \"%2$s\": pattern \"%3$s\" cannot be used (%4$s); the rule "
                          "is left out"),
                        m);
        case Code::RuleLeftOutNoAvatar:
            return with(_("rule %1$s, \"avatar_match\": no avatar hash; the rule is left out"), m);
        case Code::RuleLeftOutNotAHash:
            // The trigger's name is fixed in the text, so argument 1 is the hash itself and not
            // the trigger, as it is in the pattern codes above.
            return with(_("rule %1$s, \"avatar_match\": \"%2$s\" is no avatar hash (40 hex "
                          "digits); the rule is left out"),
                        m);
        case Code::RuleLeftOutPatternInSet:
            // No trigger is named here, so the pattern is argument 1 and the reason argument 2,
            // each one place earlier than in RuleLeftOutPattern.
            return with(_("rule %1$s cannot use pattern \"%2$s\" (%3$s); the rule is left out"), m);
        case Code::RuleLeftOutTooLargeInSet:
            return with(_("rule %1$s has a pattern too large to compile: \"%2$s\"; the rule is "
                          "left out"),
                        m);
        case Code::RulesLeftOutOverFile:
            // Argument 0 counts the rules left out, not their patterns: 1 gives "1 rule is left
            // out", 3 gives "3 rules are left out".
            return with(P_("%1$s rule is left out: the file's patterns are too many or too large "
                           "to compile",
                           "%1$s rules are left out: the file's patterns are too many or too "
                           "large to compile",
                           count_of(m, 0)),
                        m);
        // Takes the same single count as RulesLeftOutOverFile, but blames the patterns of all the
        // rules files together, so making one file smaller is not the only remedy.
        case Code::RulesLeftOutOverAll:
            return with(P_("%1$s rule is left out: the patterns of your rules files together are "
                           "too many or too large to compile",
                           "%1$s rules are left out: the patterns of your rules files together "
                           "are too many or too large to compile",
                           count_of(m, 0)),
                        m);

        // What a rule fired on.
        default:
            // nullopt says that the code is not worded here, which an empty string could not say.
            // Because of this default a compiler's check for unhandled enum values stays silent,
            // so a forgotten case shows only at run time.
            return std::nullopt;
    }
}

}  // namespace words
