#!/usr/bin/env bash
# The core on aarch64 under qemu, and quorvex-cli compared byte for byte
# with a native build: tools/cross.sh aarch64.
exec "$(dirname "$0")/cross.sh" aarch64
