"""What the Python tests share: the virtual X display, the programs' environment,
process and picture helpers, the tones measured from a sound file, and what a case
needs of the machine. The tests import it as `harness` (their PYTHONPATH holds tests/)."""
