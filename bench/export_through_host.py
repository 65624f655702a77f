"""Times export_invoice_pdf through tallyvane-ipc-host, from the request to its answer, beside the
two atomic writes it cannot do without: the PDF's bytes and the data file's bytes, each written to
a new temporary file, synced, renamed over its file and its folder synced, one after the other,
into the same folders. The host works on the typical ledger (bench/startup/typical_ledger.py).
Rounds take one export and one pair of writes in turn, so both see the same machine; the first
export of the run (which may still build the font subset of its glyphs) is timed on its own. Prints
the medians, in seconds, as JSON: {"export": ..., "writes": ..., "first": ...}.

    export_through_host.py <tallyvane-ipc-host> <scratch folder> <rounds>
"""
import json
import os
import statistics
import subprocess
import sys
import time

host, scratch, rounds = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3])
here = os.path.dirname(os.path.abspath(__file__))
home = os.path.join(scratch, "home")
exports = os.path.join(scratch, "exports")
os.makedirs(exports)
env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
           LANG="en_US.UTF-8")
subprocess.run([sys.executable, os.path.join(here, "startup", "typical_ledger.py"), host, home], env=env, check=True)
data_file = os.path.join(home, "data", "tallyvane", "tallyvane_data.json")

core = subprocess.Popen([host], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
next_id = 0


def ask(cmd, **args):
    global next_id
    next_id += 1
    core.stdin.write(json.dumps({"id": next_id, "cmd": cmd, "args": args}).encode() + b"\n")
    core.stdin.flush()
    answer = json.loads(core.stdout.readline())
    if not answer["ok"]:
        sys.exit(f"{cmd} failed: {answer['error']}")
    return answer.get("value")


# The last month that has an invoice record; the page exports from the month it shows.
months = ask("get_invoice_months")
invoice = ask("get_monthly_invoices", reference=months[-1])[0]
export_args = {"clientId": invoice["clientId"], "month": invoice["month"], "exportFolder": exports}


def export():
    start = time.perf_counter()
    answer = ask("export_invoice_pdf", **export_args)
    return time.perf_counter() - start, answer["path"]


def atomic_write(path, data):
    temp = path + ".bench-tmp"
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
    os.write(fd, data)
    os.fsync(fd)
    os.close(fd)
    os.rename(temp, path)
    folder = os.open(os.path.dirname(path), os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(folder)
    os.close(folder)


# A user's first export comes seconds after the window opened, when what the start-up prepares
# in the background (the PDF writer's fonts) is ready.
time.sleep(2)
first, pdf_path = export()
pdf_bytes = open(pdf_path, "rb").read()
floor_pdf = os.path.join(exports, "floor-" + os.path.basename(pdf_path))
floor_data = os.path.join(os.path.dirname(data_file), "floor-" + os.path.basename(data_file))


def writes():
    # The data file as the export leaves it: the bytes it holds now, of the size it will have.
    data_bytes = open(data_file, "rb").read()
    start = time.perf_counter()
    atomic_write(floor_pdf, pdf_bytes)
    atomic_write(floor_data, data_bytes)
    return time.perf_counter() - start


times = {"export": [], "writes": []}
for round_number in range(rounds + 1):
    sample = {"export": export()[0], "writes": writes()}
    if round_number:
        for key, value in sample.items():
            times[key].append(value)
core.stdin.close()
core.wait()
result = {key: statistics.median(values) for key, values in times.items()}
result["first"] = first
print(json.dumps(result))
