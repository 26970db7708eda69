#!/usr/bin/env python3
"""Answers NetBIOS node-status queries on port 137 for the network tests.

The client finds the master browser of the browse list by a node-status
query; no name service runs on a loopback-only network, so this one answers
with a fixed name table: the server, its workgroup as master browser, and the
browse-list name.

usage: nbns_responder.py SERVER WORKGROUP READY_FILE
"""
import socket
import struct
import sys

NODE_STATUS = 0x21
FLAG_RESPONSE = 0x8000
GROUP = 0x8000
ACTIVE = 0x0400


def name_table(server, workgroup):
    names = [
        (server, 0x00, ACTIVE),
        (server, 0x20, ACTIVE),
        (workgroup, 0x00, GROUP | ACTIVE),
        (workgroup, 0x1D, ACTIVE),
        ("\x01\x02__MSBROWSE__\x02", 0x01, GROUP | ACTIVE),
    ]
    table = bytes([len(names)])
    for name, suffix, flags in names:
        table += name.encode("latin-1")[:15].ljust(15, b" ") + bytes([suffix])
        table += struct.pack(">H", flags)
    # Unit id (MAC address) and the statistics block, all zero.
    return table + bytes(46)


def main():
    server, workgroup, ready = sys.argv[1].upper(), sys.argv[2].upper(), sys.argv[3]
    table = name_table(server, workgroup)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    # Every loopback address: the browse list's other workgroup lives on
    # 127.0.0.2, where no server answers.
    sock.bind(("0.0.0.0", 137))
    with open(ready, "w", encoding="ascii") as f:
        f.write("ready\n")
    while True:
        query, peer = sock.recvfrom(1024)
        # Header (12 bytes), encoded name (34), type and class (4).
        if len(query) < 50:
            continue
        transaction, flags = struct.unpack(">HH", query[:4])
        qtype = struct.unpack(">H", query[46:48])[0]
        if flags & FLAG_RESPONSE or qtype != NODE_STATUS:
            continue
        answer = struct.pack(">HHHHHH", transaction, 0x8400, 0, 1, 0, 0)
        answer += query[12:46]
        answer += struct.pack(">HHIH", NODE_STATUS, 1, 0, len(table)) + table
        sock.sendto(answer, peer)


if __name__ == "__main__":
    main()
