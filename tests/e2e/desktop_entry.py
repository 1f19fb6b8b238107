"""What a desktop's menu reads: a desktop entry's keys, its Exec line split as
desktop entries split it, and the window's icon as the form carries it."""

import os
import re

from harness.checks import Failure, check

# The string escapes of a value.
STRING_ESCAPES = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
# In a quoted argument these take a backslash before them.
QUOTED_ESCAPES = '"`$\\'


def read_entry(path):
    """The keys of the [Desktop Entry] group, values unescaped."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as file:
        for line in file.read().splitlines():
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]":
                key, _, value = line.partition("=")
                keys[key.strip()] = re.sub(
                    r"\\(.)", lambda m: STRING_ESCAPES.get(m.group(1), m.group(0)), value.strip())
    return keys


def exec_arguments(value):
    """The Exec value (already unescaped as a string) as the program and its arguments."""
    arguments, current, quoted, started = [], [], False, False
    characters = iter(value)
    for character in characters:
        if quoted:
            if character == "\\":
                following = next(characters, "")
                if following not in QUOTED_ESCAPES:
                    raise Failure(f"Exec has an escape \\{following} inside quotes: {value}")
                current.append(following)
            elif character == '"':
                quoted = False
            else:
                current.append(character)
        elif character == '"':
            quoted = started = True
        elif character == " ":
            if started:
                arguments.append("".join(current))
            current, started = [], False
        else:
            current.append(character)
            started = True
    check(not quoted, f"Exec has an unclosed quote: {value}")
    if started:
        arguments.append("".join(current))
    # No field codes are expected here; a literal percent sign is doubled.
    return [argument.replace("%%", "%") for argument in arguments]


def form_icon(source_root):
    """{size: [0xRRGGBB, ...]} of the form's icon images, top row first, read from the
    source (src/app/form_main_icon.cpp, written by tools/pictures/make_pictures.py) and
    not from anything the build made."""
    with open(os.path.join(source_root, "src", "app", "form_main_icon.cpp")) as file:
        text = file.read()

    def block(name):
        found = re.search(re.escape(name) + r"\[\] = \{(.*?)\};", text, re.S)
        check(found, f"form_main_icon.cpp has no {name}")
        return found.group(1)

    palette = [int(value, 16) for value in re.findall(r"0x([0-9A-Fa-f]{6})", block("kPalette"))]
    images = {}
    for name in ("kLarge", "kSmall"):
        rows = re.findall(r'"([0-9a-f]+)"', block(name))
        check(rows and all(len(row) == len(rows) for row in rows), f"{name} is not square")
        images[len(rows)] = [palette[int(digit, 16)] for row in rows for digit in row]
    return images
