#!/bin/bash
# Times the member import on a made-up file of IMPORT_ROWS rows (default
# 10000), as a CSV file in CP949 and as a workbook written by openpyxl: the
# check of every row (--dry-run) and the store in one transaction, each into
# a fresh embedded database that "pomiadmin generate" gave a few members and
# its program codes.
#
#   scripts/import-bench.sh [build-dir]
set -euo pipefail

build=${1:-build}
admin="$build/run/bin/pomiadmin"
rows=${IMPORT_ROWS:-10000}
if [[ ! -x "$admin" ]]; then
    echo "missing $admin: build the target pomiadmin first" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FIREBIRD_LOCK="$work/lock"

/usr/bin/python3 - "$work" "$rows" <<'PY'
import csv, random, sys, openpyxl
folder, rows = sys.argv[1], int(sys.argv[2])
random.seed(1)
programs = ["헬스 1개월", "헬스 3개월", "헬스 6개월", ""]
table = [["이름", "휴대폰", "생년월일", "성별", "카드번호", "회원그룹", "주소", "메모", "프로그램", "시작일", "종료일",
          "미수금", "적립금"]]
for i in range(rows):
    program = random.choice(programs)
    table.append([f"회원{i:06d}", f"010-{30000000 + i}", f"19{random.randint(50, 99)}.{random.randint(1, 12)}.{random.randint(1, 28)}",
                  random.choice(["남", "여", ""]), str(500000 + i), random.choice(["일반", "학생", "VIP"]),
                  "서울시 중구 세종대로 110", "", program, "2026-12-01" if program else "",
                  "2027-03-31" if program else "", str(random.choice([0, 0, 10000, 25000])), str(random.choice([0, 500]))])
with open(f"{folder}/members.csv", "w", encoding="cp949", newline="") as f:
    csv.writer(f).writerows(table)
book = openpyxl.Workbook()
for row in table:
    book.active.append(row)
book.save(f"{folder}/members.xlsx")
PY

for kind in csv xlsx; do
    db="$work/$kind.fdb"
    "$admin" create --file "$db" >/dev/null
    "$admin" generate --file "$db" --members 10 >/dev/null
    for run in --dry-run store; do
        args=(import-members --file "$work/members.$kind" --file-db "$db")
        [[ $run == --dry-run ]] && args+=(--dry-run)
        start=$(date +%s.%N)
        "$admin" "${args[@]}" >"$work/out.txt"
        end=$(date +%s.%N)
        printf '%-4s %-9s %6.2f s   %s\n' "$kind" "$run" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$(tail -n 1 "$work/out.txt")"
    done
done
