#!/usr/bin/env python3
"""Lists the string literals of the layers below the session that hold a space: such a literal is
most likely words for people, which those layers never make (they say what happened as a
message code and its arguments; the session has the words, in the user's language). A literal
that is not words for people is allowed below, each by its exact text or by a rule, with why.

    literals_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

LAYERS = ("src/core", "src/store", "src/net")

# Texts allowed as they are, each with why: none of them is shown to a person as words of
# Lystrel's.
THE_GAMES_OWN = "the game's own text in its console output, matched there"
EXACT = {
    "callvote kick ": "the game's console command, which the user pastes into the game",
    'callvote kick \\"': "the game's console command, which the user pastes into the game",
    ' \\"': "the space and quote that open a console command's quoted argument (say \"...\")",
    "; ": "what ends one console command before the next on the line the user pastes",
    "dd/dd/dddd - dd:dd:dd: ": "the shape of the game's console time stamp (d: a digit)",
    " humans": THE_GAMES_OWN,
    " :  ": THE_GAMES_OWN,
    "*DEAD*(TEAM) ": THE_GAMES_OWN,
    "(Spectator) ": THE_GAMES_OWN,
    "*DEAD* ": THE_GAMES_OWN,
    "(TEAM) ": THE_GAMES_OWN,
    "*SPEC* ": THE_GAMES_OWN,
    " changed name to ": THE_GAMES_OWN,
    "Team Fortress 2": "the game's folder under Steam's steamapps/common",
    "C:\\\\Program Files (x86)\\\\Steam": "where Steam installs itself on Windows",
}

# Texts allowed by a rule: (why, a test on the text as written between its quotes).
# A statement, or the rest of one after a macro's part, starts with a keyword in capitals.
SQL = re.compile(r"^\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|BEGIN|COMMIT|"
                 r"ROLLBACK|SAVEPOINT|RELEASE|WITH|REPLACE|FROM|WHERE|VALUES|ORDER BY|GROUP BY|"
                 r"LIMIT|JOIN|ON CONFLICT)\b")
SQL_COLUMNS = re.compile(r"^[a-z_]+(, [a-z_]+){2,},? ?$")
HTTP_HEADER = re.compile(r"^(Accept|Accept-Encoding|Content-Type|User-Agent|If-None-Match|"
                         r"If-Modified-Since|Authorization|Cache-Control): $")
RULES = [
    ("an SQL statement, for SQLite", lambda s: SQL.match(s) is not None),
    ("the names of SQL columns, a comma between each", lambda s: SQL_COLUMNS.match(s) is not None),
    ("the name of an HTTP header and its colon", lambda s: HTTP_HEADER.match(s) is not None),
    # A set of characters to trim or split at, or the space between a command's arguments.
    ("blanks alone", lambda s: re.fullmatch(r"( |\\t|\\r|\\n)+", s) is not None),
]


def literals(text):
    """The string literals of C++ source text, outside comments: (line, value) each, the value
    as written between the quotes (escapes kept), literals side by side joined as the compiler
    joins them. Character literals, raw strings and include names are read too, so that a
    quote in them never starts a string."""
    i, line, n = 0, 1, len(text)
    out = []
    at_line_start = True
    joins = False  # the last token was a string literal

    def add(at, value):
        if joins:
            out[-1] = (out[-1][0], out[-1][1] + value)
        else:
            out.append((at, value))
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            at_line_start = True
            i += 1
            continue
        if c in " \t":
            i += 1
            continue
        if at_line_start and c == "#":
            # A directive: an include's "name" is a file, not a text.
            end = text.find("\n", i)
            end = n if end < 0 else end
            directive = text[i:end]
            if re.match(r"#\s*include\b", directive):
                i = end
                joins = False
                continue
        at_line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            start = i + raw.end()
            end = text.find(close, start)
            end = n if end < 0 else end
            add(line, text[start:end])
            joins = True
            line += text.count("\n", i, end)
            i = end + len(close)
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                add(line, text[i + 1:j])
            joins = c == '"'
            i = j + 1
            continue
        if c.isalnum() or c == "_":
            # A whole word or number; in a number, 1'000's separator opens no character literal.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] == "_" or
                             (c.isdigit() and text[j] == "'" and j + 1 < n and
                              text[j + 1].isalnum())):
                j += 1
            i = j
            joins = False
            continue
        joins = False
        i += 1
    return out


def allowed(value):
    if value in EXACT:
        return True
    return any(test(value) for _, test in RULES)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    offenders = []
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".inc"):
                continue
            for line, value in literals(path.read_text(encoding="utf-8")):
                if " " in value and not allowed(value):
                    offenders.append(f"{path.relative_to(root)}:{line}: \"{value}\"")
    if offenders:
        print("Literals with a space in the layers below the session, most likely words for "
              "people: say what happened as a message code and its arguments instead (or, if "
              "one is not words for people, allow it in tests/literals_test.py, with why):")
        for o in offenders:
            print("  " + o)
        print(f"{len(offenders)} such literals")
        return 1
    print("No words for people below the session.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
