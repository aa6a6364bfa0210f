"""applygen on a pseudo-terminal, for the measurements of the real program: started as a 24-bit
colour xterm in a folder of its own, its output read, its CPU and wake-ups counted."""
import argparse
import contextlib
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios

DEVICE_ATTRIBUTES_QUESTION = b"\x1b[c"
DEVICE_ATTRIBUTES_ANSWER = b"\x1b[?62;22c"  # a VT220 with colour; the cursor style goes unanswered


def program_arguments(doc, add_options):
    """The program's path from the command line (build/pack's applygen by default), and the
    script's own options, which add_options puts on the parser."""
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "build", "pack", "applygen")
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("program", nargs="?", default=default)
    add_options(parser)
    arguments = parser.parse_args()
    arguments.program = os.path.abspath(arguments.program)
    if not os.access(arguments.program, os.X_OK):
        sys.exit("cannot run %s" % arguments.program)
    return arguments


@contextlib.contextmanager
def running(program, columns=80, rows=25, environment=None):
    """The program started on a pty of that size in a folder of its own, as a 24-bit colour
    xterm unless the environment given says otherwise (None for a variable removes it): its pid
    and the pty's master; killed when the block ends."""
    with tempfile.TemporaryDirectory(prefix="kuv_bench.") as folder:
        pid, master = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.environ.update(TERM="xterm-256color", COLORTERM="truecolor")
            for name, value in (environment or {}).items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
            os.execv(program, [program])
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        try:
            yield pid, master
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(master)


def read_for(master, seconds):
    """What the program wrote within the time (empty once its terminal has closed)."""
    ready, _, _ = select.select([master], [], [], seconds)
    if not ready:
        return None
    try:
        return os.read(master, 65536)
    except OSError:
        return b""


def counters(pid):
    """Voluntary context switches and CPU nanoseconds, summed over the process's threads."""
    switches = 0
    cpu_ns = 0
    for task in os.listdir("/proc/%d/task" % pid):
        base = "/proc/%d/task/%s/" % (pid, task)
        with open(base + "status") as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches += int(line.split()[1])
        try:
            with open(base + "schedstat") as schedstat:
                cpu_ns += int(schedstat.read().split()[0])
        except OSError:  # no schedstat: clock ticks of utime and stime
            fields = open(base + "stat").read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            cpu_ns += ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")
    return switches, cpu_ns
