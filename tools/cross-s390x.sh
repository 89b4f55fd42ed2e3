#!/usr/bin/env bash
# The core on big-endian s390x under qemu, and quorvex-cli compared byte
# for byte with a native build: tools/cross.sh s390x.
exec "$(dirname "$0")/cross.sh" s390x
