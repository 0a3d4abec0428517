#!/usr/bin/env bash
# By hand, not part of the test suite (LibreOffice is no dependency of the suite): checks that
# LibreOffice reads the workbooks our exporters write. It writes a new workbook and a filled
# template from the golden cases (tests/reports/golden/xls-new-report, xls-template-report),
# converts them to CSV and compares every cell with the golden expected.json, then converts the
# template and the filled copy to flat ODF and checks that the template's bold heading rows and
# column widths came through. Needs soffice and python3; exits non-zero on any difference.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QX_BUILD_DIR:-build}
scripts/build.sh --target xlssamples >/dev/null
work=$(mktemp -d /tmp/qx-xls-check.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/tests/reports/xlssamples" "$work"
cp tests/reports/golden/xls-template-report/template.xls "$work/template.xls"
# A profile of its own, so a LibreOffice the user has open does not take the conversion over.
export HOME="$work/home"
(
  cd "$work"
  # Token 12 = -1: one CSV file per sheet, named <file>-<sheet>.csv; UTF-8 (76), comma, quote.
  timeout 300 soffice --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    new.xls filled.xls >/dev/null 2>&1
  timeout 300 soffice --headless --convert-to fods template.xls filled.xls >/dev/null 2>&1
)
python3 - "$work" tests/reports/golden <<'EOF'
import csv, json, sys
import xml.etree.ElementTree as ET

work, golden = sys.argv[1], sys.argv[2]
failures = []

def trimmed(rows):
    out = []
    for row in rows:
        while row and row[-1] == "":
            row = row[:-1]
        out.append(row)
    while out and not out[-1]:
        out.pop()
    return out

def compare_cells(book, case):
    expected = json.load(open(f"{golden}/{case}/expected.json", encoding="utf-8"))["sheets"]
    for sheet in expected:
        path = f"{work}/{book}-{sheet['name']}.csv"
        try:
            rows = trimmed(list(csv.reader(open(path, encoding="utf-8-sig", newline=""))))
        except FileNotFoundError:
            failures.append(f"{book}: no sheet {sheet['name']}")
            continue
        if rows != sheet["rows"]:
            failures.append(f"{book} sheet {sheet['name']}: {rows} != {sheet['rows']}")
        else:
            print(f"ok   {book} sheet {sheet['name']}: {len(rows)} rows as expected")

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
}
def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)

def report_formats(path):
    """Widths of the first three columns and boldness of the first two rows' cells of REPORT."""
    root = ET.parse(path).getroot()
    styles = {s.get(q("style:name")): s for s in root.iter(q("style:style"))}
    def width(style):
        props = styles[style].find("style:table-column-properties", NS)
        return props.get(q("style:column-width"))
    def bold(style):
        s = styles.get(style)
        while s is not None:
            props = s.find("style:text-properties", NS)
            if props is not None and props.get(q("fo:font-weight")) == "bold":
                return True
            s = styles.get(s.get(q("style:parent-style-name")))
        return False
    table = next(t for t in root.iter(q("table:table")) if t.get(q("table:name")) == "REPORT")
    widths = []
    for col in table.iter(q("table:table-column")):
        widths += [width(col.get(q("table:style-name")))] * int(col.get(q("table:number-columns-repeated"), "1"))
    rows = table.findall(".//table:table-row", NS)[:2]
    heading = []
    for row in rows:
        cells = [c for c in row.findall("table:table-cell", NS) if c.find("text:p", {"text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}) is not None]
        heading.append([bold(c.get(q("table:style-name")) or row.get(q("table:default-cell-style-name"))) for c in cells])
    return widths[:3], heading

compare_cells("new", "xls-new-report")
compare_cells("filled", "xls-template-report")
template, filled = report_formats(f"{work}/template.fods"), report_formats(f"{work}/filled.fods")
if filled != template:
    failures.append(f"formats of REPORT changed: template {template}, filled {filled}")
elif not all(all(row) and row for row in template[1]):
    failures.append(f"the template's heading rows are not bold: {template[1]}")
else:
    print(f"ok   filled sheet REPORT keeps column widths {filled[0]} and bold heading rows {filled[1]}")
for failure in failures:
    print("FAIL " + failure)
sys.exit(1 if failures else 0)
EOF
