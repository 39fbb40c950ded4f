#!/usr/bin/env python3
"""Writes variants of a computer-player script for the tournament's --variants mode.

  variants.py SCRIPT OUTDIR [--constants] [--alternatives FILE] [--only NAME,...]

--constants: every named constant ("CONST NAME = number;") a step up and a step down (a quarter
of its value, at least 1), as NAME+.brmai and NAME-.brmai.
--alternatives FILE: variants by replacement of text, one a block: a line "= name", then pairs
of lines "- old text" and "+ new text" (each old text must occur in the script exactly once).
Prints the files written, one a line, for brenmoor_tournament --variants.
"""
import os
import re
import sys


def constant_variants(text, only):
    for match in re.finditer(r"^CONST (\w+) = (-?\d+);", text, re.M):
        name, value = match.group(1), int(match.group(2))
        if only and name not in only:
            continue
        step = max(1, abs(value) // 4)
        for sign, suffix in ((1, "+"), (-1, "-")):
            new = f"CONST {name} = {value + sign * step};"
            yield name + suffix, text[: match.start()] + new + text[match.end():]


def alternative_variants(text, file):
    blocks, name, pairs, old = [], None, [], None
    for line in open(file, encoding="utf-8").read().split("\n"):
        if line.startswith("= "):
            if name:
                blocks.append((name, pairs))
            name, pairs = line[2:].strip(), []
        elif line.startswith("- "):
            old = line[2:].replace("\\n", "\n")
        elif line.startswith("+ "):
            pairs.append((old, line[2:].replace("\\n", "\n")))
    if name:
        blocks.append((name, pairs))
    for name, pairs in blocks:
        variant = text
        for old, new in pairs:
            if variant.count(old) != 1:
                sys.exit(f"variants.py: '{old}' of {name} occurs {variant.count(old)} times")
            variant = variant.replace(old, new)
        yield name, variant


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    script, out = argv[1], argv[2]
    text = open(script, encoding="utf-8").read()
    only = set()
    made = []
    args = argv[3:]
    if "--only" in args:
        only = set(args[args.index("--only") + 1].split(","))
    os.makedirs(out, exist_ok=True)
    variants = []
    if "--constants" in args:
        variants += list(constant_variants(text, only))
    if "--alternatives" in args:
        variants += list(alternative_variants(text, args[args.index("--alternatives") + 1]))
    for name, variant in variants:
        path = os.path.join(out, name + ".brmai")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(variant)
        made.append(path)
    print("\n".join(made))


if __name__ == "__main__":
    main(sys.argv)
