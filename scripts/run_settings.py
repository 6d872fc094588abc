#!/usr/bin/env python3
"""Puts the saved connection "Simulator" into the program's settings file
(INI, as the program writes it) and selects it, leaving every other setting
as it is. scripts/run.sh calls it for the settings folder of its build.

Usage: run_settings.py FILE --address A.B.C.D --port N --live-port N
"""
import argparse
import os

NAME = "Simulator"


def sections(lines):
    """[(header or None, [lines])] in file order."""
    out = [(None, [])]
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            out.append((stripped[1:-1], []))
        else:
            out[-1][1].append(line)
    return out


def set_values(parts, section, values, drop):
    """Sets key=value lines of one section (made when missing); lines for
    which drop(key) holds go first."""
    for name, lines in parts:
        if name == section:
            break
    else:
        lines = []
        parts.append((section, lines))
    kept = [l for l in lines if not (("=" in l) and drop(l.split("=", 1)[0].strip()))]
    while kept and not kept[-1].strip():
        kept.pop()
    kept += [f"{key}={value}" for key, value in values]
    kept.append("")
    lines[:] = kept


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--address", required=True)
    parser.add_argument("--port", required=True)
    parser.add_argument("--live-port", required=True)
    a = parser.parse_args()

    lines = []
    if os.path.exists(a.file):
        with open(a.file, encoding="utf-8") as f:
            lines = f.read().splitlines()
    parts = sections(lines)
    set_values(parts, "Common", [("LastConnection", NAME)], lambda k: k == "LastConnection")
    connection = [
        ("DHCP", "OFF"),
        ("IPAddress", a.address),
        ("Location", "This computer"),
        ("MACAddress", "00:0A:3C:12:34:56"),
        ("NetworkMask", "255.0.0.0"),
        ("VideoPort", a.live_port),
        ("XMLPort", a.port),
    ]
    set_values(parts, "Connections", [(f"{NAME}\\{k}", v) for k, v in connection],
               lambda k: k.startswith(NAME + "\\"))

    text = []
    for name, body in parts:
        if name is not None:
            text.append(f"[{name}]")
        text += body
    os.makedirs(os.path.dirname(a.file), exist_ok=True)
    with open(a.file, "w", encoding="utf-8") as f:
        f.write("\n".join(text).strip("\n") + "\n")


if __name__ == "__main__":
    main()
