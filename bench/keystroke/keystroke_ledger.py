#!/usr/bin/env python3
"""Fills a home for the keystroke benchmark through the real core (tallyvane-ipc-host): fifteen
retainer clients of four projects each, and this week with the first ROWS of their sixty rows,
hours on every day but today's, so that a digit typed into today's cell moves a burn card. The
settings are past the setup assistant, with autosave on.
  keystroke_ledger.py IPC_HOST HOME ROWS
The data and settings folders are those of XDG_DATA_HOME and XDG_CONFIG_HOME when they are set,
else the usual ones under HOME."""
import datetime
import json
import os
import subprocess
import sys

host, home, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
env = dict(os.environ, HOME=home, LANG="en_US.UTF-8")
env.setdefault("XDG_DATA_HOME", f"{home}/.local/share")
env.setdefault("XDG_CONFIG_HOME", f"{home}/.config")
core = subprocess.Popen([host], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
next_id = 0


def call(cmd, **args):
    global next_id
    next_id += 1
    core.stdin.write(json.dumps({"id": next_id, "cmd": cmd, "args": args}) + "\n")
    core.stdin.flush()
    answer = json.loads(core.stdout.readline())
    if not answer["ok"]:
        sys.exit(f"{cmd} failed: {answer['error']}")
    return answer.get("value")


call("save_config", checkUpdates=False, consultantName="Ada Consulting", consultantLogoPath="", exportFolder="",
     updateSourceUrl="", dateFormat="us", weekStartDay=1, currencyCode="USD", currencySymbol="$",
     consultantAddress="1 Main Street\nSpringfield", invoiceTerms="Net 30", taxLabel="Tax", taxRate=0,
     paymentInstructions="Bank transfer", invoiceNumberPrefix="INV", nextInvoiceNumber=1)
call("set_onboarding_completed")
call("save_ui_prefs", compactView=False, notesWrap=False, clientTabs=False, burnCompact=False, autoSave=True,
     activeClientId="")

today = datetime.date.today()
weekday = today.weekday()
rows = []
for c in range(15):
    projects = [f"Project {p + 1}" for p in range(4)]
    client = call("save_client", client={
        "id": "", "name": f"Client {c + 1}", "project": projects[0], "projects": projects,
        "invoiceTo": "", "invoiceCc": "", "invoiceBcc": "", "billingContact": "", "billingAddress": "",
        "purchaseOrder": "", "hourlyRate": 120, "billingModel": "retainerPlusOverage", "retainerFee": 4000,
        "retainerHours": 40, "rolloverHours": 0, "warningPercent": 80, "active": True})
    for project in projects:
        days = ["1.5", "2h", "45m", "1h 30m", "2", "30m", "1h"]
        days[weekday] = ""
        rows.append({"clientId": client["id"], "clientName": client["name"], "project": project,
                     "notes": "Planning and reviews", "days": days})
week = today - datetime.timedelta(days=weekday)
call("save_week_rows", weekStart=week.isoformat(), rows=rows[:count])
core.stdin.close()
core.wait()

