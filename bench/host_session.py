"""A session with the real core (tallyvane-ipc-host) in a home of its own, for the benchmarks that
fill a home through it: `HostSession(host, home).call(cmd, **args)` answers the command's value
and ends the script on an error answer. The data and settings folders are those of XDG_DATA_HOME
and XDG_CONFIG_HOME when they are set, else the usual ones under HOME."""
import json
import os
import subprocess
import sys


class HostSession:
    def __init__(self, host, home):
        env = dict(os.environ, HOME=home, LANG="en_US.UTF-8")
        env.setdefault("XDG_DATA_HOME", f"{home}/.local/share")
        env.setdefault("XDG_CONFIG_HOME", f"{home}/.config")
        self.core = subprocess.Popen([host], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)
        self.next_id = 0

    def call(self, cmd, **args):
        self.next_id += 1
        self.core.stdin.write(json.dumps({"id": self.next_id, "cmd": cmd, "args": args}) + "\n")
        self.core.stdin.flush()
        answer = json.loads(self.core.stdout.readline())
        if not answer["ok"]:
            sys.exit(f"{cmd} failed: {answer['error']}")
        return answer.get("value")

    # The consultant's settings of every benchmark's home, past the setup assistant.
    def set_up_consultant(self):
        self.call("save_config", checkUpdates=False, consultantName="Ada Consulting", consultantLogoPath="",
                  exportFolder="", updateSourceUrl="", dateFormat="us", weekStartDay=1, currencyCode="USD",
                  currencySymbol="$", consultantAddress="1 Main Street\nSpringfield", invoiceTerms="Net 30",
                  taxLabel="Tax", taxRate=0, paymentInstructions="Bank transfer", invoiceNumberPrefix="INV",
                  nextInvoiceNumber=1)
        self.call("set_onboarding_completed")

    def close(self):
        self.core.stdin.close()
        self.core.wait()
