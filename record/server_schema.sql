-- The learning record on a school server (PostgreSQL). Run once, as the database's owner:
--   psql -d minaton -f server_schema.sql
-- Then make a login for the pupils' computers and one for the teacher, for example:
--   CREATE ROLE minaton_pc LOGIN PASSWORD '…' IN ROLE minaton_pupils;
--   CREATE ROLE minaton_teacher LOGIN PASSWORD '…' IN ROLE minaton_teachers;
-- The pupils' computers may only add records; only the teacher's role may read or delete them.

CREATE TABLE IF NOT EXISTS trips (
    id uuid PRIMARY KEY,
    pupil text NOT NULL,
    computer text NOT NULL,
    shop text NOT NULL,
    started_at timestamptz NOT NULL
);

CREATE TABLE IF NOT EXISTS events (
    id uuid PRIMARY KEY,
    trip_id uuid NOT NULL REFERENCES trips (id) ON DELETE CASCADE,
    sequence integer NOT NULL,
    at timestamptz NOT NULL,
    kind text NOT NULL,
    detail jsonb NOT NULL,
    UNIQUE (trip_id, sequence)
);

CREATE INDEX IF NOT EXISTS trips_by_pupil ON trips (pupil, started_at);

DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_pupils') THEN
        CREATE ROLE minaton_pupils NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'minaton_teachers') THEN
        CREATE ROLE minaton_teachers NOLOGIN;
    END IF;
END
$$;

REVOKE ALL ON trips, events FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO minaton_pupils, minaton_teachers;
-- A record sent again is skipped (INSERT … ON CONFLICT DO NOTHING), which needs no reading.
GRANT INSERT ON trips, events TO minaton_pupils;
GRANT SELECT, DELETE ON trips, events TO minaton_teachers;
