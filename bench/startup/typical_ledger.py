#!/usr/bin/env python3
"""Fills a home with the ledger of a typical user, through the real core (tallyvane-ipc-host):
eight clients under the three billing models, a year of weeks up to the current one with seven
rows each, the invoice records of every month and the settings past the setup assistant.
  typical_ledger.py IPC_HOST HOME"""
import datetime
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from host_session import HostSession  # noqa: E402

host, home = sys.argv[1], sys.argv[2]
session = HostSession(host, home)
call = session.call
session.set_up_consultant()

models = ["hourly", "retainerFlat", "retainerPlusOverage"]
clients = []
for i in range(8):
    projects = ["General", "Support", "Design"][: 1 + i % 3]
    client = call("save_client", client={
        "id": "", "name": f"Client {i + 1}", "project": projects[0], "projects": projects,
        "invoiceTo": f"billing{i + 1}@example.com", "invoiceCc": "", "invoiceBcc": "", "billingContact": "Pat",
        "billingAddress": "2 High Street", "purchaseOrder": "", "hourlyRate": 100 + 10 * i,
        "billingModel": models[i % 3], "retainerFee": 3000, "retainerHours": 30, "rolloverHours": 0,
        "warningPercent": 80, "active": True})
    clients.append((client, projects))

today = datetime.date.today()
this_week = today - datetime.timedelta(days=today.weekday())
cells = ["1.5", "2h", "45m", "1h 30m", "3", "", ""]
months = set()
for w in range(52):
    week = this_week - datetime.timedelta(weeks=51 - w)
    rows = []
    for n in range(7):
        client, projects = clients[(w + n) % len(clients)]
        project = projects[n % len(projects)]
        if any(r["clientId"] == client["id"] and r["project"] == project for r in rows):
            continue
        days = [cells[(d + n + w) % 5] if d < 5 else "" for d in range(7)]
        rows.append({"clientId": client["id"], "clientName": client["name"], "project": project,
                     "notes": "Reviews and planning", "days": days})
    call("save_week_rows", weekStart=week.isoformat(), rows=rows)
    months.add(week.replace(day=1))
for month in sorted(months):
    call("get_monthly_invoices", reference=month.isoformat())
session.close()
