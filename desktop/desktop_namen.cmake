# The names under which the desktop knows Pagora's two file kinds: one MIME type and one
# desktop-entry name each. The association writer and the install rules both take them from here.
set(PAGORA_CONTAINER_MIME "application/x-pagora-container")
set(PAGORA_CONTAINER_GLOB "*.pgx")
set(PAGORA_CONTAINER_MAGIE_KERN "M2E")
set(PAGORA_CONTAINER_MAGIE "*${PAGORA_CONTAINER_MAGIE_KERN}*")
set(PAGORA_CONTAINER_ICON "application-x-pagora-container")
set(PAGORA_VIEWER_DESKTOP "pagorun.desktop")
set(PAGORA_VIEWER_ICON "pagorun")

set(PAGORA_PROJEKT_MIME "application/x-pagora-project")
set(PAGORA_PROJEKT_GLOB "*.pgj")
set(PAGORA_PROJEKT_MAGIE "*PGJ*")
set(PAGORA_PROJEKT_ICON "application-x-pagora-project")
set(PAGORA_EDITOR_DESKTOP "pagora.desktop")
set(PAGORA_EDITOR_ICON "pagora")

# The programs' desktop entries: name and menu categories.
set(PAGORA_VIEWER_NAME "Pagora Viewer")
set(PAGORA_VIEWER_KATEGORIEN "Office;Viewer;")
set(PAGORA_EDITOR_NAME "Pagora")
set(PAGORA_EDITOR_KATEGORIEN "Development;WebDevelopment;Office;")
