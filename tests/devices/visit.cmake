# Visit check-in tests.
