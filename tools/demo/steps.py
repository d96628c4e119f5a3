"""The steps of the sortie in their order, each with the features it shows. A step returns
{feature key: evidence} for what it showed, evidence being a list of texts or the NotSeen of a
feature it could not show, or raises NotSeen for all of its features."""

from tools.demo.flight_steps import step_engines, step_glue, step_smoke, step_throttle
from tools.demo.fuel_steps import step_dump, step_fuel_pages
from tools.demo.radio_steps import step_adf, step_com, step_course
from tools.demo.report_steps import step_reports

STEPS = [
    (step_engines, ["engine-lights"]),
    (step_throttle, ["throttle"]),
    (step_glue, ["water-glue"]),
    (step_smoke, ["smoke-lamp"]),
    (step_reports, ["report-text", "report-morse"]),
    (step_fuel_pages, ["fuel-pages"]),
    (step_dump, ["fuel-dump"]),
    (step_adf, ["adf"]),
    (step_com, ["com"]),
    (step_course, ["course"]),
]
