#!/bin/bash
# Times the check-in and the report selections on a generated centre.
#
#   scripts/bench.sh [build-dir]
#
# Makes an embedded database in a temporary folder, fills it with
# "pomiadmin generate" (BENCH_MEMBERS members, default 100000), runs pomibench
# on it, and prints the plans of the check-in and report statements (the sales
# and goods reports' included). With POMI_TEST_SERVER
# set (host/port, as scripts/fb-test-server.sh writes it into env.sh) it does
# the same on that server, in a database file under POMI_BENCH_SERVER_DIR
# (default: the server folder's data/), which the server's user must be able to
# write.
#
# Environment: BENCH_MEMBERS, BENCH_SEED (1), BENCH_TODAY (today),
# BENCH_ITERATIONS (500), BENCH_KEEP (keep the server database),
# BENCH_FILE (an embedded database to make once and keep: generated when it
# is not there, reused as it is when it is, upgraded to the newest structure),
# BENCH_CACHE_PAGES (the embedded attachment's page buffers, default the
# desk's), POMI_TEST_SERVER_PASSWORD_FILE, POMI_TEST_SERVER_DIR.
set -euo pipefail

build=${1:-build}
bin="$build/run/bin"
members=${BENCH_MEMBERS:-100000}
seed=${BENCH_SEED:-1}
today=${BENCH_TODAY:-$(date +%F)}
iterations=${BENCH_ITERATIONS:-500}

for program in pomiadmin pomibench; do
    if [[ ! -x "$bin/$program" ]]; then
        echo "missing $bin/$program: build the targets pomiadmin and pomibench first" >&2
        exit 2
    fi
done

work=$(mktemp -d /tmp/pomibench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The plans of the statements of a check-in, for member 1 on the reference day.
plans() {
    cat <<SQL
SET PLANONLY ON;
SELECT IMAGEID, IMGCUSTID, IMAGE FROM TB_IMAGES WHERE IMGCUSTID = 1;
SELECT CARDNO, CUSTNAME, HOMETEL, HP, YBIRTHDAY, YMARRYDAY FROM TB_CUSTOMER WHERE CUSTOMERIDNO = 1;
SELECT LKCODE, LOCKERNAME, LKNUMBER, LKSTARTDATE, LKENDDATE FROM TB_LOCKERUSED
  LEFT JOIN TB_LOCKERCODE ON LKCODE = LKCODEIDNO WHERE LKCUSTIDNO = 1 ORDER BY LKCODE, LKNUMBER;
SELECT PROGSALESIDNO, PGSTARTDATE, PGENDDATE, PROGRAMNAME FROM TB_PROGSALES
  LEFT JOIN TB_PROGRAMCODE ON PGSPROGCODE = PGCODEIDNO
  WHERE PGSCUSTIDNO = 1 AND PGSTARTDATE <= DATE '$today' AND PGENDDATE >= DATE '$today'
  AND PGSGJONG <> '환불' ORDER BY PROGRAMNAME;
SELECT IIF(SUM(PUCOUNT) IS NULL, 0, SUM(PUCOUNT)) AS CNT FROM TB_PROGUSED
  WHERE PUCUSTIDNO = 1 AND PUPSIDNO = 1
  AND CAST(PUDATETIME AS DATE) >= DATE '$today' - 30 AND CAST(PUDATETIME AS DATE) <= DATE '$today';
SQL
    report_plans
    sales_report_plans
}

# The plans of the report statements (members/MemberReports.cpp,
# programs/ProgramReports.cpp; their column lists shortened) for the month of
# the reference date.
report_plans() {
    local from to until
    from=$(date -d "$today" +%Y-%m-01)
    to=$(date -d "$from +1 month -1 day" +%F)
    until=$(date -d "$from +1 month" +%F)
    cat <<SQL
SELECT C.CUSTOMERIDNO, G.CUSTGROUPNAME FROM TB_CUSTOMER C
  LEFT JOIN TB_CUSTOMERGROUP G ON C.GROUPIDNO = G.CUSTGROUPIDNO WHERE C.DORMANCY = 0 AND C.MISUPAY > 0;
SELECT C.CUSTOMERIDNO, G.CUSTGROUPNAME FROM TB_CUSTOMER C
  LEFT JOIN TB_CUSTOMERGROUP G ON C.GROUPIDNO = G.CUSTGROUPIDNO WHERE C.DORMANCY = 1;
SELECT C.CUSTOMERIDNO, G.CUSTGROUPNAME FROM TB_CUSTOMER C
  LEFT JOIN TB_CUSTOMERGROUP G ON C.GROUPIDNO = G.CUSTGROUPIDNO
  WHERE C.DORMANCY = 0 AND C.YBIRTHDAY >= DATE '$from' AND C.YBIRTHDAY <= DATE '$to';
SELECT S.PROGSALESIDNO, P.PROGRAMNAME, C.CUSTNAME FROM TB_PROGSALES S
  LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO
  WHERE S.PGSDATETIME >= TIMESTAMP '$from 00:00' AND S.PGSDATETIME < TIMESTAMP '$until 00:00'
  ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC;
SELECT S.PROGSALESIDNO, P.PROGRAMNAME, C.CUSTNAME FROM TB_PROGSALES S
  LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO
  WHERE S.PGSTARTDATE <= DATE '$today' AND S.PGENDDATE >= DATE '$today' AND S.PGSGJONG = '정상'
  ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC;
SELECT S.PROGSALESIDNO, P.PROGRAMNAME, C.CUSTNAME FROM TB_PROGSALES S
  LEFT JOIN TB_PROGRAMCODE P ON S.PGSPROGCODE = P.PGCODEIDNO LEFT JOIN TB_CUSTOMER C ON S.PGSCUSTIDNO = C.CUSTOMERIDNO
  WHERE S.PGPAUSESTATE = 1 AND S.PGPAUSESTART <= DATE '$today' ORDER BY S.PGSDATETIME DESC, S.PROGSALESIDNO DESC;
SELECT U.PROGUSEDIDNO, U.PUCUSTIDNO, U.PUPROGCODE FROM TB_PROGUSED U
  WHERE U.PUDATETIME >= TIMESTAMP '$from 00:00' AND U.PUDATETIME < TIMESTAMP '$until 00:00'
  ORDER BY U.PUDATETIME DESC, U.PROGUSEDIDNO DESC;
SELECT C.CUSTOMERIDNO, C.CUSTNAME FROM TB_CUSTOMER C WHERE EXISTS (SELECT 1 FROM TB_PROGUSED U
  WHERE U.PUDATETIME >= TIMESTAMP '$from 00:00' AND U.PUDATETIME < TIMESTAMP '$until 00:00'
  AND U.PUCUSTIDNO = C.CUSTOMERIDNO);
WITH V AS (SELECT S.PGSCUSTIDNO AS CUST FROM TB_PROGSALES S
  WHERE S.PGSTARTDATE <= DATE '$today' AND S.PGENDDATE >= DATE '$today' AND S.PGSGJONG = '정상' GROUP BY S.PGSCUSTIDNO),
  L AS (SELECT V.CUST, CAST((SELECT FIRST 1 U.PUDATETIME FROM TB_PROGUSED U
  WHERE U.PUCUSTIDNO = V.CUST ORDER BY U.PUDATETIME DESC) AS DATE) AS LASTVISIT FROM V)
  SELECT * FROM (SELECT S.PROGSALESIDNO, COALESCE(L.LASTVISIT, S.PGSTARTDATE) AS VISIT
  FROM L JOIN TB_PROGSALES S ON S.PGSCUSTIDNO = L.CUST
  WHERE (L.LASTVISIT IS NULL OR L.LASTVISIT <= DATE '$today' - 3)
  AND S.PGSTARTDATE <= DATE '$today' AND S.PGENDDATE >= DATE '$today' AND S.PGSGJONG = '정상')
  WHERE VISIT <= DATE '$today' - 3 ORDER BY VISIT DESC, PROGSALESIDNO DESC;
SELECT CAST(PUDATETIME AS DATE) AS DAYS, SUM(VISITCNT) AS CNT FROM TB_PROGUSED
  WHERE PUDATETIME >= TIMESTAMP '$from 00:00' AND PUDATETIME < TIMESTAMP '$until 00:00'
  GROUP BY CAST(PUDATETIME AS DATE) PLAN SORT (TB_PROGUSED INDEX (IX_PROGUSED_PUDATETIME)) ORDER BY 1;
SQL
}

# The plans of the sales report (reports/PayReports.cpp: by item for the month
# of the reference date, the daily sums of that month, the monthly sums of the
# year before) and of the purchase and sales report (reports/GoodsReports.cpp,
# for the month), their column lists shortened.
sales_report_plans() {
    local from until year_from year_until
    from=$(date -d "$today" +%Y-%m-01)
    until=$(date -d "$from +1 month" +%F)
    year_from="$(( $(date -d "$today" +%Y) - 1 ))-01-01"
    year_until="$(date -d "$today" +%Y)-01-01"
    cat <<SQL
SELECT G.CODE, K.LOCKERNAME, G.SALE, G.REFUND, G.CNT FROM (SELECT X.CODE, SUM(X.SALE) AS SALE,
  SUM(X.REFUND) AS REFUND, SUM(X.CNT) AS CNT FROM (
  SELECT LKCODE AS CODE, LKRENTPAY AS SALE, CAST(0 AS NUMERIC(18, 4)) AS REFUND, 1 AS CNT FROM TB_LOCKERUSED
  WHERE LKUSED = 1 AND LKDATETIME >= TIMESTAMP '$from 00:00' AND LKDATETIME < TIMESTAMP '$until 00:00'
  UNION ALL SELECT LSCODE, LSPAY, 0, 1 FROM TB_LOCKERSALES
  WHERE LSDATETIME >= TIMESTAMP '$from 00:00' AND LSDATETIME < TIMESTAMP '$until 00:00'
  UNION ALL SELECT LSCODE, 0, LSDEPOSIT, 0 FROM TB_LOCKERSALES
  WHERE LSREDATETIME >= TIMESTAMP '$from 00:00' AND LSREDATETIME < TIMESTAMP '$until 00:00'
  ) X GROUP BY X.CODE) G LEFT JOIN TB_LOCKERCODE K ON K.LKCODEIDNO = G.CODE ORDER BY G.CODE;
SELECT SGJONG, SUM(SSALEPAY), COUNT(*) FROM TB_SALES
  WHERE SDATETIME >= TIMESTAMP '$from 00:00' AND SDATETIME < TIMESTAMP '$until 00:00' GROUP BY SGJONG;
SELECT G.CODE, P.PROGRAMNAME, G.SALE, G.REFUND, G.CNT FROM (SELECT X.CODE, SUM(X.SALE) AS SALE,
  SUM(X.REFUND) AS REFUND, SUM(X.CNT) AS CNT FROM (
  SELECT PGSPROGCODE AS CODE, PGSSALEPAY AS SALE, CAST(0 AS NUMERIC(18, 4)) AS REFUND, 1 AS CNT FROM TB_PROGSALES
  WHERE PGSDATETIME >= TIMESTAMP '$from 00:00' AND PGSDATETIME < TIMESTAMP '$until 00:00'
  AND PGSGJONG IS DISTINCT FROM '환불'
  UNION ALL SELECT PGSPROGCODE, 0, PGREFUNDPAY, 0 FROM TB_PROGSALES
  WHERE PGREFUNDDATE >= DATE '$from' AND PGREFUNDDATE < DATE '$until' AND PGSGJONG = '환불'
  ) X GROUP BY X.CODE) G LEFT JOIN TB_PROGRAMCODE P ON P.PGCODEIDNO = G.CODE ORDER BY G.CODE;
SELECT EXTRACT(DAY FROM PGSDATETIME), SUM(PGSSALEPAY) FROM TB_PROGSALES
  WHERE PGSDATETIME >= TIMESTAMP '$from 00:00' AND PGSDATETIME < TIMESTAMP '$until 00:00' GROUP BY 1;
SELECT EXTRACT(MONTH FROM PGREFUNDDATE), SUM(PGREFUNDPAY) FROM TB_PROGSALES
  WHERE PGREFUNDDATE >= DATE '$year_from' AND PGREFUNDDATE < DATE '$year_until' AND PGSGJONG = '환불' GROUP BY 1;
SELECT EXTRACT(MONTH FROM SDATETIME), SUM(SSALEPAY) FROM TB_SALES
  WHERE SDATETIME >= TIMESTAMP '$year_from 00:00' AND SDATETIME < TIMESTAMP '$year_until 00:00' GROUP BY 1;
SELECT B, SUM(RENT), SUM(DEPOSIT) FROM (
  SELECT EXTRACT(MONTH FROM LKDATETIME) AS B, LKRENTPAY AS RENT, LKDEPOSIT AS DEPOSIT FROM TB_LOCKERUSED
  WHERE LKUSED = 1 AND LKDATETIME >= TIMESTAMP '$year_from 00:00' AND LKDATETIME < TIMESTAMP '$year_until 00:00'
  UNION ALL SELECT EXTRACT(MONTH FROM LSDATETIME), LSPAY, LSDEPOSIT FROM TB_LOCKERSALES
  WHERE LSDATETIME >= TIMESTAMP '$year_from 00:00' AND LSDATETIME < TIMESTAMP '$year_until 00:00') GROUP BY B;
SELECT EXTRACT(MONTH FROM LSREDATETIME), SUM(LSDEPOSIT) FROM TB_LOCKERSALES
  WHERE LSREDATETIME >= TIMESTAMP '$year_from 00:00' AND LSREDATETIME < TIMESTAMP '$year_until 00:00' GROUP BY 1;
SELECT B.BUYIDNO, C.SANGHO FROM TB_BUY B LEFT JOIN TB_COMPANY C ON B.BCOMPIDNO = C.COMPANYIDNO
  WHERE B.BDATE >= TIMESTAMP '$from 00:00' AND B.BDATE < TIMESTAMP '$until 00:00' ORDER BY B.BDATE, B.BUYIDNO;
SELECT D.BDIDNO, G.GOODSNAME, C.SANGHO FROM TB_BUY B INNER JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE
  LEFT JOIN TB_GOODSCODE G ON D.BDGDCODE = G.GDIDNO LEFT JOIN TB_COMPANY C ON D.BDCOMPIDNO = C.COMPANYIDNO
  WHERE B.BDATE >= TIMESTAMP '$from 00:00' AND B.BDATE < TIMESTAMP '$until 00:00'
  ORDER BY B.BDATE, D.BDCODE, D.BDINDX, D.BDIDNO;
SELECT G.GDIDNO, BO.BQTY, SO.OQTY FROM TB_GOODSCODE G
  LEFT JOIN (SELECT D.BDGDCODE AS GDCODE, SUM(D.BDQTY) AS BQTY FROM TB_BUY B
  INNER JOIN TB_BUY_DETAIL D ON D.BDCODE = B.BCODE
  WHERE B.BDATE >= TIMESTAMP '$from 00:00' AND B.BDATE < TIMESTAMP '$until 00:00' GROUP BY D.BDGDCODE) BO
  ON BO.GDCODE = G.GDIDNO
  LEFT JOIN (SELECT D.SDGDCODE AS GDCODE, SUM(D.SDQTY) AS OQTY FROM TB_SALES S
  INNER JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE
  WHERE S.SDATETIME >= TIMESTAMP '$from 00:00' AND S.SDATETIME < TIMESTAMP '$until 00:00' GROUP BY D.SDGDCODE) SO
  ON SO.GDCODE = G.GDIDNO ORDER BY G.GDIDNO;
SELECT S.SALESIDNO, C.CUSTNAME FROM TB_SALES S LEFT JOIN TB_CUSTOMER C ON S.SCUSTIDNO = C.CUSTOMERIDNO
  WHERE S.SDATETIME >= TIMESTAMP '$from 00:00' AND S.SDATETIME < TIMESTAMP '$until 00:00'
  ORDER BY S.SDATETIME, S.SALESIDNO;
SELECT D.SDIDNO, G.GOODSNAME, C.CUSTNAME FROM TB_SALES S INNER JOIN TB_SALES_DETAIL D ON D.SDCODE = S.SALECODE
  LEFT JOIN TB_GOODSCODE G ON D.SDGDCODE = G.GDIDNO LEFT JOIN TB_CUSTOMER C ON D.SDCUSTIDNO = C.CUSTOMERIDNO
  WHERE S.SDATETIME >= TIMESTAMP '$from 00:00' AND S.SDATETIME < TIMESTAMP '$until 00:00'
  ORDER BY S.SDATETIME, D.SDCODE, D.SDINDX, D.SDIDNO;
SQL
}

echo "== embedded: $members members, seed $seed, reference date $today"
file=${BENCH_FILE:-"$work/bench.fdb"}
if [[ -e "$file" ]]; then
    echo "reusing $file"
    "$bin/pomiadmin" upgrade --file "$file" >/dev/null
else
    "$bin/pomiadmin" create --file "$file" >/dev/null
    /usr/bin/time -f "generate: %e s, %M KB" \
        "$bin/pomiadmin" generate --file "$file" --members "$members" --seed "$seed" --today "$today"
fi
ls -l "$file" | awk '{ printf "database file: %d MB\n", $5 / 1048576 }'
"$bin/pomibench" --file "$file" --today "$today" --iterations "$iterations" \
    ${BENCH_CACHE_PAGES:+--cache-pages "$BENCH_CACHE_PAGES"}
if [[ -x "$bin/listbench" ]]; then
    QT_QPA_PLATFORM=offscreen "$bin/listbench" --file "$file" 2>/dev/null
fi
if command -v isql-fb >/dev/null; then
    echo "-- plans"
    plans | isql-fb -q -user SYSDBA "$file" 2>&1 | grep -v '^$' || true
fi

if [[ -n "${POMI_TEST_SERVER:-}" ]]; then
    password_file=${POMI_TEST_SERVER_PASSWORD_FILE:?POMI_TEST_SERVER_PASSWORD_FILE names the SYSDBA password file}
    server_dir=${POMI_BENCH_SERVER_DIR:-${POMI_TEST_SERVER_DIR:?set POMI_BENCH_SERVER_DIR}/data}
    remote="$server_dir/bench-$$.fdb"
    database="$POMI_TEST_SERVER:$remote"
    echo "== server $POMI_TEST_SERVER: $remote"
    "$bin/pomiadmin" create --server "$database" --password-file "$password_file" >/dev/null
    /usr/bin/time -f "generate: %e s, %M KB" \
        "$bin/pomiadmin" generate --server "$database" --password-file "$password_file" \
        --members "$members" --seed "$seed" --today "$today"
    "$bin/pomibench" --server "$database" --password-file "$password_file" --today "$today" \
        --iterations "$iterations"
    if command -v isql-fb >/dev/null; then
        echo "-- plans"
        plans | ISC_PASSWORD=$(cat "$password_file") isql-fb -q -user SYSDBA "$database" 2>&1 | grep -v '^$' || true
    fi
    if [[ -n "${BENCH_KEEP:-}" ]]; then
        echo "the server database stays: $remote"
    else
        echo "DROP DATABASE;" | ISC_PASSWORD=$(cat "$password_file") isql-fb -q -user SYSDBA "$database"
    fi
fi
