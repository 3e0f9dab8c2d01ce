#!/usr/bin/env python3
"""The layer table of cmake/TqLayers.cmake held against what the built libraries call
and what their sources include.

Links and includes can keep to the table while a library still calls a function that
only a library above it defines: the final program brings both in, so nothing fails
until someone links the lower library alone. This check reads every static library's
undefined symbols (nm) and names each one whose only owners, the libraries of the tree
that define it, sit in folders the table does not let the caller's folder reach. It
also reads every library source's quoted includes and names each header of the tree
whose folder the table does not let the source's folder reach.

Usage: check_layers.py MANIFEST SOURCE_ROOT [--narrow FOLDER]
--narrow takes FOLDER's row as if it named nothing, so that every call and include it
makes across folders is against the table: the check's own test that it sees them.
The manifest (written at configure time by tq_write_layer_manifest) has one line per
table folder, "reach<TAB>folder<TAB>folder;folder;...", one per library,
"library<TAB>target<TAB>folder<TAB>archive or -<TAB>source;source;...", and one per
API header of a library loaded at run time, which any folder may include,
"api<TAB>path". Tests, benchmarks and fuzz targets link what they need: files under
folders named tests, tests_*, bench or fuzz are not read.
"""

import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# Strong definitions: text, data, bss, read-only data, common, small data and bss. Weak
# and unique ones (inline functions, templates, vtables without a key function) are made
# in every user.
STRONG = set("TDBRCGS")


def read_manifest(path):
    reach, libraries, apis = {}, [], set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "reach":
                reach[fields[1]] = set(filter(None, fields[2].split(";")))
            elif fields[0] == "api":
                apis.add(fields[1])
            elif fields[0] == "library":
                libraries.append({"target": fields[1], "folder": fields[2],
                                  "archive": None if fields[3] == "-" else fields[3],
                                  "sources": list(filter(None, fields[4].split(";")))})
    return reach, libraries, apis


def is_test(relative):
    return any(part in ("tests", "bench", "fuzz") or part.startswith("tests_")
               for part in relative.split("/")[:-1])


def folder_of(relative, folders):
    best = ""
    for folder in folders:
        if (relative == folder or relative.startswith(folder + "/")) and len(folder) > len(best):
            best = folder
    return best


def symbols(archive):
    """(strongly defined, undefined) global symbols of an archive, mangled."""
    out = subprocess.run(["nm", "-g", "-P", archive], check=True, capture_output=True,
                         text=True).stdout
    defined, weak, undefined = set(), set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind in STRONG:
            defined.add(name)
        else:
            weak.add(name)
    return defined, undefined - defined - weak


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout
    return out.splitlines()


def check_calls(reach, libraries):
    faults = []
    owners = {}
    undefined = {}
    for library in libraries:
        if not library["archive"]:
            continue
        defined, wanted = symbols(library["archive"])
        undefined[library["target"]] = wanted
        for name in defined:
            owners.setdefault(name, []).append(library)
    for library in libraries:
        allowed = reach.get(library["folder"], {library["folder"]})
        against = {}
        for name in sorted(undefined.get(library["target"], ())):
            defining = owners.get(name)
            if not defining or any(owner["folder"] in allowed for owner in defining):
                continue
            against.setdefault(", ".join(sorted({f'{o["target"]} ({o["folder"]})' for o in defining})),
                               []).append(name)
        for where, names in sorted(against.items()):
            shown = demangle(names[:5])
            more = f" and {len(names) - 5} more" if len(names) > 5 else ""
            faults.append(f'{library["target"]} ({library["folder"]}) calls what only {where} '
                          f'defines: {"; ".join(shown)}{more}')
    return faults


def check_includes(reach, libraries, apis, root):
    faults = []
    folders = list(reach)
    seen = set()
    for library in libraries:
        allowed = reach.get(library["folder"], {library["folder"]})
        files = set(library["sources"])
        # A library's headers sit beside its sources.
        for directory in {os.path.dirname(source) for source in library["sources"]}:
            for name in os.listdir(directory):
                if name.endswith((".h", ".hpp")):
                    files.add(os.path.join(directory, name))
        for path in sorted(files):
            if path in seen or not os.path.isfile(path) or is_test(os.path.relpath(path, root)):
                continue
            seen.add(path)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                if included in apis or not os.path.isfile(os.path.join(root, included)):
                    continue
                target = folder_of(os.path.dirname(included), folders)
                if target and target not in allowed:
                    faults.append(f'{os.path.relpath(path, root)} ({library["folder"]}) includes '
                                  f'{included} ({target})')
    return faults


def main():
    manifest, root = sys.argv[1], sys.argv[2]
    reach, libraries, apis = read_manifest(manifest)
    if len(sys.argv) == 5 and sys.argv[3] == "--narrow":
        reach[sys.argv[4]] = {sys.argv[4]}
    faults = check_calls(reach, libraries) + check_includes(reach, libraries, apis, root)
    if faults:
        print("Layer check: against the table of cmake/TqLayers.cmake:\n  " + "\n  ".join(faults))
        return 1
    print(f"Layer check: {len(libraries)} libraries call and include only what the table allows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
