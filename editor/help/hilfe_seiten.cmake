# The help pages and topics that the editor's windows ask the viewer for. One table for the
# windows (editor/core generates hilfe_seiten_tabelle.h from it) and for check_pages.cmake,
# which checks the built help containers against it.
#
# For each window: its English and German page number (as the viewer's start parameter counts
# pages), the page's file in the help site, and the topics (anchors) the window jumps to.
set(PAGORA_HILFE_FENSTER Hauptfenster Optionen NeuesProjekt Wizard)
set(PAGORA_HILFE_Hauptfenster 3 3 main.htm)
set(PAGORA_HILFE_Optionen 23 24 options.htm
    laschestartausgabedatei laschefenster lascheeinschraenkungen laschedateitypen)
set(PAGORA_HILFE_NeuesProjekt 23 24 options.htm neu)
set(PAGORA_HILFE_Wizard 25 26 wizard.htm
    willkommen startdatei ausgabedatei fenster leisten einschraenkungen volltextsuche
    passwortschutzablaufdatum sprache letzterschritt)
