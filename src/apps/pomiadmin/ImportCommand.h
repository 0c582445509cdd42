#pragma once

// pomiadmin import-members: the member import of a workbook or CSV file into
// a database, with the same report the desk's screen shows. Its own options:
//
//   pomiadmin import-members --file F [--mapping M] [--dry-run] [--skip-bad]
//       [--card-length n] (--file-db DB | --server host/port:alias)
//       [--user U] [--password-file P]
//
// A mapping file holds lines "caption=field" (field as importFields() names
// it: name, mobile, birthday, ...); the captions it does not name are matched
// by their names.

// True when the arguments name the command (argv[1] is "import-members").
bool isImportCommand(int argc, char *argv[]);
// Runs the command; returns the exit code.
int runImportCommand(int argc, char *argv[]);
