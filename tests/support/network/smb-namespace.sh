#!/bin/bash
# Runs a test program inside a private network and mount namespace with a
# loopback-only SMB server, a browse list and, when it starts, an mDNS
# daemon on a private message bus. Nothing it starts can reach another
# machine: the namespace has no interface but lo.
#
#   smb-namespace.sh PROGRAM [ARGS...]   run PROGRAM in the namespace
#   smb-namespace.sh ctl COMMAND [...]   from inside: control the server
#       stop | cont       SIGSTOP / SIGCONT every smbd process
#       kill              SIGKILL every smbd process
#       start             start smbd again after a kill
#       publish NAME PORT announce an SMB server over mDNS
#
# PROGRAM sees these variables (see also tests/support/CSmbNamespace.h):
#   TORMAVEN_TEST_SMB_DIR        the fixture's folder; shares under shares/
#   TORMAVEN_TEST_SMB_SERVER     the server's NetBIOS name (port 445)
#   TORMAVEN_TEST_SMB_WORKGROUP  its workgroup; OTHERGRP is a second one
#   TORMAVEN_TEST_SMB_PORT2      a second port the same server answers on
#   TORMAVEN_TEST_SMB_NT1_PORT   the port of a second server that speaks SMB1
#                                only, without the UNIX extensions
#   TORMAVEN_TEST_SMB_UNIX_PORT  the port of a third one, SMB1 only with the
#                                UNIX extensions
#   TORMAVEN_TEST_SMB_USER, TORMAVEN_TEST_SMB_PASSWORD  the login of "secret"
#   TORMAVEN_TEST_SMB_CTL        this script, for "ctl" commands
#   TORMAVEN_TEST_SMB_MDNS       1 when the mDNS daemon runs
#   HOME                         a folder whose .smb/smb.conf keeps the
#                                client on lo
# The server's shares: "data" and "docs" for guests (trees of
# make-share-trees.sh, units 4096 and 2048), "secret" for the login only,
# and "hidden$", "printer" and IPC$, which are no disk shares to list. Not
# listed either, for guests: "loops$", a tree whose links lead back to the
# folders that hold them, "wide$", 400 folders of a file each, and
# "unlisted$", whose root no one may list. The SMB1 servers share the tree
# of links as "loops". The browse list also names OTHERGRP and SECONDSRV,
# which never answer.
# Inside, /etc/samba and /run are folders of the namespace's own.
# Exit status 77 (ctest's skip) when the namespace or the server cannot be
# made here.
set -euo pipefail
readonly SKIP=77
readonly SERVER=TESTSRV
readonly WORKGROUP=TESTGRP
readonly PORT2=4445
readonly PORT_NT1=4446
readonly PORT_UNIX=4447
HERE=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "skipped: $*" >&2
    exit $SKIP
}

smbd_pgid() {
    cat "$TORMAVEN_TEST_SMB_DIR/smbd.pid"
}

wait_for_port() {
    local port=$1 pid=$2
    for _ in $(seq 250); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.02
    done
    return 1
}

# start_smbd FOLDER PORT...: the server whose smb.conf, log/ and smbd.pid
# lie in FOLDER, once it answers on each port.
start_smbd() {
    local b=$1
    shift
    # -F keeps smbd our child; it calls setsid(), so its processes form a
    # group of their own that ctl can signal as a whole.
    smbd -F -l "$b/log" -s "$b/smb.conf" </dev/null >"$b/log/smbd.out" 2>&1 &
    local pid=$!
    echo $pid >"$b/smbd.pid"
    # A kill by "ctl kill" is no news for the shell.
    disown $pid
    local port
    for port in "$@"; do
        wait_for_port "$port" $pid || return 1
    done
}

# The folders of the servers: the main one, and the two SMB1 ones.
server_dirs() {
    echo "$1" "$1/nt1" "$1/unix"
}

if [ "${1:-}" = ctl ]; then
    b=$TORMAVEN_TEST_SMB_DIR
    case "$2" in
    stop) kill -STOP -- "-$(smbd_pgid)" ;;
    cont) kill -CONT -- "-$(smbd_pgid)" ;;
    kill) kill -KILL -- "-$(smbd_pgid)" 2>/dev/null || true
          while kill -0 "$(smbd_pgid)" 2>/dev/null; do sleep 0.02; done ;;
    start) start_smbd "$b" 445 $PORT2 ;;
    publish) avahi-publish -s "$3" _smb._tcp "$4" >/dev/null 2>&1 &
             echo $! >>"$b/publish.pids" ;;
    *) echo "unknown command $2" >&2; exit 2 ;;
    esac
    exit 0
fi

case "${SMB_NAMESPACE_STAGE:-}" in
'')
    command -v smbd >/dev/null && command -v pdbedit >/dev/null || skip "samba is not installed"
    command -v unshare >/dev/null || skip "unshare is not installed"
    if [ "$(id -u)" = 0 ]; then
        enter=(unshare -n -m)
    else
        enter=(unshare -r -n -m)
    fi
    "${enter[@]}" true 2>/dev/null || skip "no private network namespace can be made here"
    b=$(mktemp -d "${TMPDIR:-/tmp}/tormaven-smb.XXXXXX")
    chmod 755 "$b"
    rc=0
    SMB_NAMESPACE_STAGE=outer SMB_NAMESPACE_DIR=$b OUTER_UID=$(id -u) OUTER_GID=$(id -g) \
        "${enter[@]}" "$0" "$@" || rc=$?
    rm -rf "$b"
    exit $rc
    ;;
outer)
    b=$SMB_NAMESPACE_DIR
    ip link set lo up || skip "cannot bring lo up"
    ip link set lo multicast on || true
    # Port 445 and 137 in a namespace of our own, also without root.
    sysctl -q -w net.ipv4.ip_unprivileged_port_start=0 2>/dev/null || true
    mkdir -p "$b/etc"
    # The browse list's other servers resolve to an address where nothing
    # answers, so that reaching them fails at once.
    printf '127.0.0.1 %s#1d\n127.0.0.1 %s#20\n127.0.0.2 OTHERGRP#1d\n127.0.0.2 OTHERSRV#20\n127.0.0.2 SECONDSRV#20\n' \
        $WORKGROUP $SERVER >"$b/etc/lmhosts"
    : >"$b/etc/smb.conf"
    # The client reads lmhosts from the system's samba folder only.
    mount --bind "$b/etc" /etc/samba || skip "cannot bind-mount /etc/samba"
    # avahi-daemon keeps its pid file in /run; give it a /run of its own.
    mount -t tmpfs tmpfs /run 2>/dev/null || true
    if [ "$OUTER_UID" != 0 ]; then
        # smbd must not believe it is root when it is not.
        exec env SMB_NAMESPACE_STAGE=inner unshare -U --map-user="$OUTER_UID" \
            --map-group="$OUTER_GID" "$0" "$@"
    fi
    exec env SMB_NAMESPACE_STAGE=inner "$0" "$@"
    ;;
inner) ;;
*) exit 2 ;;
esac

b=$SMB_NAMESPACE_DIR
export TORMAVEN_TEST_SMB_DIR=$b
pids=()
cleanup() {
    if [ -s "$b/publish.pids" ]; then
        while read -r p; do kill "$p" 2>/dev/null || true; done <"$b/publish.pids"
    fi
    local d pidfiles=()
    for d in $(server_dirs "$b"); do
        if [ -s "$d/smbd.pid" ]; then
            kill -CONT -- "-$(cat "$d/smbd.pid")" 2>/dev/null || true
            kill -TERM -- "-$(cat "$d/smbd.pid")" 2>/dev/null || true
        fi
        if [ -s "$d/pid/samba-dcerpcd.pid" ]; then
            kill -TERM "$(cat "$d/pid/samba-dcerpcd.pid")" 2>/dev/null || true
        fi
        pidfiles+=("$d/smbd.pid" "$d/pid/samba-dcerpcd.pid")
    done
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for _ in $(seq 100); do
        alive=0
        for f in "${pidfiles[@]}"; do
            [ -s "$f" ] && kill -0 "$(cat "$f")" 2>/dev/null && alive=1
        done
        [ $alive = 0 ] && break
        sleep 0.05
    done
    for f in "${pidfiles[@]}"; do
        [ -s "$f" ] && kill -KILL "$(cat "$f")" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

mkdir -p "$b"/{private,lock,state,cache,pid,log,ncalrpc,cstate} "$b/chome/.smb"
chmod 700 "$b/private"
"$HERE/make-share-trees.sh" "$b/shares"

if [ "$(id -u)" = 0 ]; then
    guest=nobody
    user=$(for u in daemon bin sys; do getent passwd $u >/dev/null && echo $u && break; done)
else
    # An unprivileged smbd can only act as its own user.
    guest=$(id -un)
    user=$guest
fi
password='Pass word#1'

cat >"$b/smb.conf" <<CONF
[global]
  workgroup = $WORKGROUP
  netbios name = $SERVER
  server string = tormaven test server
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = 445 $PORT2
  private dir = $b/private
  lock directory = $b/lock
  state directory = $b/state
  cache directory = $b/cache
  pid directory = $b/pid
  ncalrpc dir = $b/ncalrpc
  binddns dir = $b/private/bind-dns
  usershare path =
  log file = $b/log/log.%m
  log level = 1
  passdb backend = tdbsam:$b/private/passdb.tdb
  security = user
  map to guest = Bad User
  guest account = $guest
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  server min protocol = NT1
  unix extensions = no
[data]
  path = $b/shares/data
  comment = small test tree
  read only = yes
  guest ok = yes
  block size = 4096
[docs]
  path = $b/shares/docs
  comment = some documents
  read only = yes
  guest ok = yes
  block size = 2048
[secret]
  path = $b/shares/secret
  comment = needs a login
  read only = yes
  guest ok = no
  valid users = $user
[hidden\$]
  path = $b/shares/docs
  comment = hidden share
  read only = yes
  guest ok = yes
[loops\$]
  path = $b/shares/loops
  comment = links back to their folders
  read only = yes
  guest ok = yes
[wide\$]
  path = $b/shares/wide
  comment = many folders
  read only = yes
  guest ok = yes
[unlisted\$]
  path = $b/shares/unlisted
  comment = a root no one may list
  read only = yes
  guest ok = yes
[printer]
  path = $b/spool
  comment = a printer
  printable = yes
  guest ok = yes
CONF
mkdir -p "$b/spool"

cat >"$b/chome/.smb/smb.conf" <<CONF
[global]
  workgroup = $WORKGROUP
  interfaces = lo
  bind interfaces only = yes
  name resolve order = lmhosts host
  lock directory = $b/cstate
  cache directory = $b/cstate
  state directory = $b/cstate
  private dir = $b/cstate
  log level = 0
CONF

printf '%s\n%s\n' "$password" "$password" |
    pdbedit -s "$b/smb.conf" -a -t -u "$user" >/dev/null 2>&1 || skip "cannot add the login"
start_smbd "$b" 445 $PORT2 || { cat "$b/log/smbd.out" >&2; skip "smbd does not start here"; }

# The SMB1 servers: the same loops, their listings without and with the
# UNIX extensions.
for kind in nt1 unix; do
    d=$b/$kind
    mkdir -p "$d"/{private,lock,state,cache,pid,log,ncalrpc}
    chmod 700 "$d/private"
    if [ $kind = nt1 ]; then port=$PORT_NT1 unix=no; else port=$PORT_UNIX unix=yes; fi
    cat >"$d/smb.conf" <<CONF
[global]
  workgroup = $WORKGROUP
  netbios name = ${kind^^}SRV
  server role = standalone server
  interfaces = lo
  bind interfaces only = yes
  smb ports = $port
  private dir = $d/private
  lock directory = $d/lock
  state directory = $d/state
  cache directory = $d/cache
  pid directory = $d/pid
  ncalrpc dir = $d/ncalrpc
  binddns dir = $d/private/bind-dns
  usershare path =
  log file = $d/log/log.%m
  log level = 1
  passdb backend = tdbsam:$d/private/passdb.tdb
  security = user
  map to guest = Bad User
  guest account = $guest
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  server min protocol = NT1
  server max protocol = NT1
  unix extensions = $unix
[loops]
  path = $b/shares/loops
  read only = yes
  guest ok = yes
CONF
    start_smbd "$d" $port || { cat "$d/log/smbd.out" >&2; skip "an SMB1 smbd does not start here"; }
done

# The browse list the master browser hands out (workgroups, then servers).
cat >"$b/cache/browse.dat" <<DAT
"$WORKGROUP"                80001000 "$SERVER"                     "$WORKGROUP"
"OTHERGRP"                80001000 "OTHERSRV"                     "OTHERGRP"
"$SERVER"                40819a03 "tormaven test server"                 "$WORKGROUP"
"SECONDSRV"               40001003 "second server"                "$WORKGROUP"
DAT

python3 "$HERE/nbns_responder.py" $SERVER $WORKGROUP "$b/nbns.ready" &
pids+=($!)
for _ in $(seq 250); do [ -e "$b/nbns.ready" ] && break; sleep 0.02; done
[ -e "$b/nbns.ready" ] || skip "the name responder does not start"

# mDNS: optional, the tests that need it skip without it.
mdns=0
if command -v avahi-daemon >/dev/null && command -v dbus-daemon >/dev/null; then
    mkdir -p "$b/dbus" /run/avahi-daemon 2>/dev/null || true
    cat >"$b/dbus/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$b/dbus/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    cat >"$b/avahi.conf" <<CONF
[server]
host-name=tormaven-test
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
    export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$b/dbus/socket
    dbus-daemon --config-file="$b/dbus/bus.conf" --nofork >"$b/log/dbus.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -S "$b/dbus/socket" ] && break; sleep 0.02; done
    if [ -S "$b/dbus/socket" ] && [ -d /run/avahi-daemon ]; then
        avahi-daemon -f "$b/avahi.conf" --no-drop-root --no-chroot --no-rlimits \
            >"$b/log/avahi.out" 2>&1 &
        pids+=($!)
        for _ in $(seq 150); do
            if dbus-send --system --print-reply --dest=org.freedesktop.Avahi / \
                org.freedesktop.Avahi.Server.GetState 2>/dev/null | grep -q 'int32 2'; then
                mdns=1
                break
            fi
            sleep 0.02
        done
    fi
fi

export TORMAVEN_TEST_SMB_SERVER=$SERVER TORMAVEN_TEST_SMB_WORKGROUP=$WORKGROUP
export TORMAVEN_TEST_SMB_PORT2=$PORT2 TORMAVEN_TEST_SMB_USER=$user
export TORMAVEN_TEST_SMB_NT1_PORT=$PORT_NT1 TORMAVEN_TEST_SMB_UNIX_PORT=$PORT_UNIX
export TORMAVEN_TEST_SMB_PASSWORD=$password TORMAVEN_TEST_SMB_CTL="$0"
export TORMAVEN_TEST_SMB_MDNS=$mdns HOME="$b/chome"
rc=0
"$@" || rc=$?
exit $rc
