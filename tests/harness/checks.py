"""How the end-to-end checks report: a Failure with the reason, which ends the case."""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
