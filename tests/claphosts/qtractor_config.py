#!/usr/bin/env python3
"""Qtractor keeps a CLAP plug-in's state in its session as <config key="state">: base64 of Qt's
qCompress, a 4-byte big-endian length followed by a zlib stream.

  qtractor_config.py encode CHUNK          prints the config text for the chunk file
  qtractor_config.py decode SESSION OUT    writes the state of the session's first CLAP plug-in
  qtractor_config.py param SESSION NAME    prints the saved value of the parameter NAME
"""
import base64
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib


def plugin(session):
    for element in ElementTree.parse(session).iter("plugin"):
        if element.get("type") == "CLAP":
            return element
    sys.exit(f"{session}: no CLAP plug-in")


def main():
    command = sys.argv[1]
    if command == "encode":
        chunk = open(sys.argv[2], "rb").read()
        print(base64.b64encode(struct.pack(">I", len(chunk)) + zlib.compress(chunk)).decode())
    elif command == "decode":
        configs = [c for c in plugin(sys.argv[2]).iter("config") if c.get("key") == "state"]
        if not configs:
            sys.exit(f"{sys.argv[2]}: no saved state")
        packed = base64.b64decode("".join(configs[0].text.split()))
        (length,) = struct.unpack(">I", packed[:4])
        chunk = zlib.decompress(packed[4:])
        if len(chunk) != length:
            sys.exit(f"{sys.argv[2]}: the state says {length} bytes, holds {len(chunk)}")
        open(sys.argv[3], "wb").write(chunk)
    elif command == "param":
        for param in plugin(sys.argv[2]).iter("param"):
            if param.get("name") == sys.argv[3]:
                print(param.text)
                return
        sys.exit(f"{sys.argv[2]}: no parameter {sys.argv[3]}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
