#!/usr/bin/env python3
"""Writes the kelmora wheel from a folder holding the package (the .py files and the library).

    write_wheel.py --package DIR/kelmora --version 1.0.0 --platform linux_x86_64 --output OUTDIR

The wheel is a zip file (PEP 427): the package folder as it is, and kelmora-VERSION.dist-info
with METADATA, WHEEL and RECORD (every file's SHA-256 and size). It holds a native library, so
it is tagged for one platform (py3-none-PLATFORM) and is not pure. Entries are sorted and dated
1980-01-01, so the same inputs give the same bytes. Only the standard library is used: the
build needs no packaging tools and no network. Prints the wheel's path; errors are one line on
stderr and exit 2.
"""

import argparse
import base64
import hashlib
import os
import sys
import zipfile

SUMMARY = "Physical-property routines for a hydrogen/nitrogen adsorption gas, over numpy arrays"


def record_hash(data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
    return f"sha256={digest}"


def metadata(version: str, readme: str) -> str:
    lines = [
        "Metadata-Version: 2.1",
        "Name: kelmora",
        f"Version: {version}",
        f"Summary: {SUMMARY}",
        "Requires-Python: >=3.8",
        "Requires-Dist: numpy>=1.20",
        "Provides-Extra: fit",
        'Requires-Dist: scipy>=1.6; extra == "fit"',
    ]
    text = "\n".join(lines) + "\n"
    if readme:
        text += "Description-Content-Type: text/markdown\n\n" + readme
    return text


def wheel_file(platform: str) -> str:
    return ("Wheel-Version: 1.0\n"
            "Generator: kelmora write_wheel.py\n"
            "Root-Is-Purelib: false\n"
            f"Tag: py3-none-{platform}\n")


def write(package: str, version: str, platform: str, output: str, readme_path: str) -> str:
    if not os.path.isfile(os.path.join(package, "__init__.py")):
        raise OSError(f"{package} holds no __init__.py")
    name = os.path.basename(os.path.normpath(package))
    entries = []
    for folder, subfolders, files in os.walk(package):
        subfolders[:] = sorted(d for d in subfolders if d != "__pycache__")
        for f in sorted(files):
            if f.endswith((".pyc", ".pyo")):
                continue
            path = os.path.join(folder, f)
            arcname = "/".join([name] + os.path.relpath(path, package).split(os.sep))
            with open(path, "rb") as stream:
                entries.append((arcname, stream.read(), os.access(path, os.X_OK)))
    readme = ""
    if readme_path:
        with open(readme_path, encoding="utf-8") as stream:
            readme = stream.read()
    info = f"kelmora-{version}.dist-info"
    entries.append((f"{info}/METADATA", metadata(version, readme).encode("utf-8"), False))
    entries.append((f"{info}/WHEEL", wheel_file(platform).encode("utf-8"), False))
    record = "".join(f"{arc},{record_hash(data)},{len(data)}\n" for arc, data, _ in entries)
    record += f"{info}/RECORD,,\n"
    entries.append((f"{info}/RECORD", record.encode("utf-8"), False))

    os.makedirs(output, exist_ok=True)
    wheel = os.path.join(output, f"kelmora-{version}-py3-none-{platform}.whl")
    temporary = wheel + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as archive:
        for arcname, data, executable in entries:
            item = zipfile.ZipInfo(arcname, date_time=(1980, 1, 1, 0, 0, 0))
            item.compress_type = zipfile.ZIP_DEFLATED
            item.external_attr = ((0o100755 if executable else 0o100644) << 16)
            archive.writestr(item, data)
    os.replace(temporary, wheel)
    return wheel


def main(argv) -> int:
    parser = argparse.ArgumentParser(prog="write_wheel.py", description=__doc__.splitlines()[0])
    parser.add_argument("--package", required=True, help="the package folder (…/kelmora)")
    parser.add_argument("--version", required=True)
    parser.add_argument("--platform", required=True, help="platform tag, e.g. linux_x86_64, win_amd64")
    parser.add_argument("--output", required=True, help="folder the wheel is written to")
    parser.add_argument("--readme", default="", help="long description (Markdown)")
    args = parser.parse_args(argv)
    try:
        print(write(args.package, args.version, args.platform, args.output, args.readme))
    except OSError as exc:
        print(f"write_wheel.py: {exc}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
