#!/usr/bin/env python3
"""Runs every Qt Test function of every registered test on its own, each in a fresh process.

A function that passes only after another one ran (order dependence) fails here. Run it from the
build folder with the local backend's env sourced, as scripts/test does:
    cd build && ../tools/functions-alone.py [-L label] [-R regex]
Tests that are not Qt Test programs (scripts, prefix set-up) are skipped.
"""
import argparse
import json
import os
import re
import subprocess
import sys


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("-L", dest="label", help="only tests with this label (regex)")
    parser.add_argument("-R", dest="regex", help="only tests whose name matches")
    args = parser.parse_args()

    listing = json.loads(subprocess.run(["ctest", "--show-only=json-v1"], check=True,
                                        capture_output=True, text=True).stdout)
    failures = []
    ran = 0
    for test in listing["tests"]:
        props = properties(test)
        if args.regex and not re.search(args.regex, test["name"]):
            continue
        if args.label and not any(re.search(args.label, l) for l in props.get("LABELS", [])):
            continue
        command = test.get("command") or []
        if not command or not os.access(command[0], os.X_OK) or command[0].endswith((".sh", "bash", "python3")):
            continue
        env = dict(os.environ)
        for pair in props.get("ENVIRONMENT", []):
            key, _, value = pair.partition("=")
            env[key] = value
        cwd = props.get("WORKING_DIRECTORY")
        timeout = float(props.get("TIMEOUT", 300))
        listed = subprocess.run(command + ["-functions"], env=env, cwd=cwd, capture_output=True, text=True)
        if listed.returncode != 0:
            continue  # not a Qt Test program
        functions = [line.strip().removesuffix("()") for line in listed.stdout.splitlines() if line.strip().endswith("()")]
        for function in functions:
            ran += 1
            try:
                run = subprocess.run(command + [function], env=env, cwd=cwd, capture_output=True, text=True,
                                     timeout=timeout)
                ok = run.returncode == 0
                output = run.stdout + run.stderr
            except subprocess.TimeoutExpired:
                ok, output = False, "timed out"
            print(f"{'PASS' if ok else 'FAIL'} {test['name']}::{function}", flush=True)
            if not ok:
                failures.append(f"{test['name']}::{function}")
                print("\n".join(l for l in output.splitlines() if "FAIL" in l or "Loc:" in l or "Actual" in l
                                or "Expected" in l or "timed out" in l), flush=True)
    print(f"{ran} functions run alone, {len(failures)} failed")
    for failure in failures:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
