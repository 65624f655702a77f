"""Times tallyvane-ipc-host from its start to its first answer, on a data file and on an empty
store, beside Python's json.load of the same file. Every round takes all three in turn, so they
see the same machine; a first round only fills the caches. Prints the medians, in seconds, as
JSON: {"ledger": ..., "empty": ..., "json.load": ...}.

    host_first_answer.py <tallyvane-ipc-host> <data file> <scratch folder> <rounds>
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

host, ledger, scratch, rounds = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]), int(sys.argv[4])
# What the page asks for first with a ledger at hand: the rows of a week (one of the file's).
REQUEST = b'{"id":1,"cmd":"get_week_rows","args":{"weekStart":"2025-02-17"}}\n'


def home(name, data_file):
    path = os.path.join(scratch, name)
    os.makedirs(os.path.join(path, "data", "tallyvane"))
    os.makedirs(os.path.join(path, "config"))
    if data_file:
        shutil.copyfile(data_file, os.path.join(path, "data", "tallyvane", "tallyvane_data.json"))
    return path


def first_answer(path, want_rows):
    env = dict(os.environ, HOME=path, XDG_DATA_HOME=path + "/data", XDG_CONFIG_HOME=path + "/config")
    start = time.perf_counter()
    host_process = subprocess.Popen([host], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    host_process.stdin.write(REQUEST)
    host_process.stdin.flush()
    line = host_process.stdout.readline()
    seconds = time.perf_counter() - start
    host_process.stdin.close()
    host_process.wait()
    if b'"ok":true' not in line or (b'"value":[]' in line) == want_rows:
        sys.exit(f"unexpected first answer: {line[:200]!r}")
    return seconds


def json_load():
    start = time.perf_counter()
    with open(ledger, "rb") as f:
        json.load(f)
    return time.perf_counter() - start


with_ledger, empty = home("ledger", ledger), home("empty", None)
times = {"ledger": [], "empty": [], "json.load": []}
for round_number in range(rounds + 1):
    sample = {"ledger": first_answer(with_ledger, True), "empty": first_answer(empty, False), "json.load": json_load()}
    if round_number:
        for key, value in sample.items():
            times[key].append(value)
print(json.dumps({key: statistics.median(values) for key, values in times.items()}))
