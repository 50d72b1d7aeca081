// Keeps the catalogue library non-empty before any table exists.
