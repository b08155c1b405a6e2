#!/usr/bin/env python3
"""Prints a stored file's bytes and its published metadata, read from the
analysis stand-in's data folder: DATA-FOLDER SERVER-PATH."""
import sys
import xml.etree.ElementTree as ET


def main(folder, path):
    with open(folder + "/files" + path, "rb") as f:
        print("bytes=" + f.read().decode("utf-8"))
    index = dict(line.rstrip("\n").split("\t") for line in open(folder + "/metadata/index.txt"))
    prop = ET.parse(folder + "/metadata/" + index[path]).getroot()
    for name in ("title", "author", "language-code", "abstract"):
        print(name + "=" + (prop.findtext(name) or ""))
    print("keywords=" + ",".join(k.text or "" for k in prop.find("keyWordList")))
    date = prop.find("expDate")
    if date is not None:
        print("expDate=%s-%s-%s" % (date.get("expiration-date-year"), date.get("expiration-date-month"),
                                    date.get("expiration-date-day")))
    expiration = prop.find("expiration")
    if expiration is not None:
        print("expiration=%s %s" % (expiration.get("time"), expiration.text or ""))
    for side in ("read", "write"):
        element = prop.find("permission/" + side)
        print("%s=%s %s" % (side, element.get("type"), ",".join(g.text or "" for g in element)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
