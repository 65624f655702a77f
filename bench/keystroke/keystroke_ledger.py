#!/usr/bin/env python3
"""Fills a home for the keystroke benchmark through the real core (tallyvane-ipc-host): fifteen
retainer clients of four projects each, and this week with the first ROWS of their sixty rows,
hours on every day but today's, so that a digit typed into today's cell moves a burn card. The
settings are past the setup assistant, with autosave on.
  keystroke_ledger.py IPC_HOST HOME ROWS"""
import datetime
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from host_session import HostSession  # noqa: E402

host, home, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
session = HostSession(host, home)
call = session.call
session.set_up_consultant()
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
session.close()

