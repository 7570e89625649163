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

# The parts of window `fenster`'s entry, into the variables named by the other arguments.
function(pagora_hilfe_eintrag fenster englisch_var deutsch_var datei_var themen_var)
  set(eintrag ${PAGORA_HILFE_${fenster}})
  list(GET eintrag 0 englisch)
  list(GET eintrag 1 deutsch)
  list(GET eintrag 2 datei)
  set(themen)
  list(LENGTH eintrag laenge)
  if(laenge GREATER 3)
    list(SUBLIST eintrag 3 -1 themen)
  endif()
  set(${englisch_var} ${englisch} PARENT_SCOPE)
  set(${deutsch_var} ${deutsch} PARENT_SCOPE)
  set(${datei_var} ${datei} PARENT_SCOPE)
  set(${themen_var} ${themen} PARENT_SCOPE)
endfunction()
