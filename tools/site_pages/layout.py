"""What the pages show of the code tables, independent of language: the order in which a
nurse looks for services (by kind), and which transaction field each amount row fills.

Every service code of the server's table must stand in exactly one group; the generator
refuses tables and groups that disagree.
"""

# (group key, service codes in the order the form lists them)
SERVICE_GROUPS = [
    ("occasion", ["Signl", "Check", "Round", "Asist"]),
    ("place", ["PRoom", "OtherPRm", "Hall", "Patio", "NStation", "DiningRm", "Salon"]),
    ("mobility", ["Wheelchair", "Walker", "Cane", "HoyerLifter", "NurseAssisted",
                  "Two-nurseAssist", "Group-lift"]),
    ("hygiene", ["WashedHands/face", "BathedPatient", "Bed-bath", "AttendedPatientBathedSelf.",
                 "PerinealCare", "OralCare", "Shampoo", "Pedicure"]),
    ("toileting", ["Bedpan", "Commode", "Chair-commode", "AttendedPatientCommodedSelf."]),
    ("meals", ["Breakfast", "Dinner", "Supper", "Snack", "Drink", "Nutrition", "OzLiquid",
               "OzFood"]),
    ("supplies", ["Hand/bodySoap", "Hand/BodyLotion", "Toothpaste/brush",
                  "Mouthwash", "DentureAdhesive", "Shaver", "Deodorant", "Chapstick",
                  "CottonBalls", "BodyPowder", "FootPowder", "Kleenex", "Attends", "Briefs",
                  "Pad", "Catheter", "Bandaids", "Gauze"]),
    ("room", ["CleanRm", "MadeBed", "MadeOccupiedBed", "Spot-clean", "Deliveries"]),
    ("activity", ["Ambulate", "PhysicalRehab", "SocialEvent", "OffCampus", "Visitor"]),
    ("office", ["Admit", "Discharge", "CarePlan", "AssistWithPaperwork", "SupervisorCk",
                "AdminCk"]),
    ("time", ["NursingMin", "TrainingMin", "TLCMin"]),
    ("comment", ["Comment"]),
]

# How the form takes the value of each field that a service row shows. kind: "oz" a number
# of ounces, "min" whole minutes, "text" one line, "note" several lines; a text is as long as
# the journal takes it (print_code_tables gives the limit). An ounce field that
# the server also takes in a metric unit (print_code_tables says which, in which field and
# within which limits) gets that field beside it and a choice of unit, sent as unit_choice.
# The server finds a field by a plain search for its name and "=", so no name the form sends
# may end in the name of another field: "x-ozl" would be found when ozl is asked for.
FIELDS = {
    "ozl": {"kind": "oz", "min": 0.1, "max": 100, "unit_choice": "lunit"},
    "ozf": {"kind": "oz", "min": 0.1, "max": 100, "unit_choice": "funit"},
    "nm": {"kind": "min", "min": 1, "max": 480},
    "trm": {"kind": "min", "min": 1, "max": 480},
    "tlcm": {"kind": "min", "min": 1, "max": 480},
    "vis": {"kind": "text"},
    "cmt": {"kind": "note"},
}

# The languages whose people measure liquid and food in millilitres and grams: their form
# offers those first.
METRIC_LANGUAGES = {"de-DE", "fr-FR", "it-IT", "es-ES"}

# The language folders the server chooses from a browser's Accept-Language, in the order of
# the language switch. The top folder holds the English pages as well.
LANGUAGES = [
    ("en-US", "en", "English"),
    ("de-DE", "de", "Deutsch"),
    ("fr-FR", "fr", "Français"),
    ("it-IT", "it", "Italiano"),
    ("es-ES", "es", "Español"),
]
