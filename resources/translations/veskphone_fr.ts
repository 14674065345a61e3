<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CallQuality</name>
    <message>
        <location filename="../../engine/callquality.cpp" line="+48"/>
        <source>%1: %2 in, %3 out</source>
        <translation>%1 : %2 entrant, %3 sortant</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not reported</source>
        <translation>non communiqué</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Codec: %1, %2 kbit/s</source>
        <translation>Codec : %1, %2 kbit/s</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unknown</source>
        <translation>inconnu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Encryption: %1</source>
        <translation>Chiffrement : %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>none</source>
        <translation>aucun</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Round trip: %1</source>
        <translation>Aller-retour : %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>not measured yet</source>
        <translation>pas encore mesuré</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter</source>
        <translation>Gigue</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lost</source>
        <translation>Perdus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Late</source>
        <translation>En retard</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter buffer</source>
        <translation>Tampon de gigue</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Quality (estimate): %1 of 4.5</source>
        <translation>Qualité (estimation) : %1 sur 4,5</translation>
    </message>
</context>
<context>
    <name>ContactExport</name>
    <message>
        <location filename="../../prefs/contactexport.cpp" line="+25"/>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>« %1 » ne peut pas être écrit : %2</translation>
    </message>
</context>
<context>
    <name>ContactImport</name>
    <message>
        <location filename="../../prefs/contactimport.cpp" line="+49"/>
        <source>&quot;%1&quot; is too large for an address book.</source>
        <translation>« %1 » est trop volumineux pour un carnet d&apos;adresses.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a vCard file: it is not text.</source>
        <translation>« %1 » n&apos;est pas un fichier vCard : ce n&apos;est pas du texte.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; is not a CSV file: it is not text.</source>
        <translation>« %1 » n&apos;est pas un fichier CSV : ce n&apos;est pas du texte.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; holds no vCard (no BEGIN:VCARD ... END:VCARD).</source>
        <translation>« %1 » ne contient aucune vCard (pas de BEGIN:VCARD ... END:VCARD).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a contacts table: its first row names no column for names or numbers.</source>
        <translation>« %1 » n&apos;est pas une table de contacts : sa première ligne ne nomme aucune colonne de noms ou de numéros.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>« %1 » ne peut pas être lu : %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&quot;%1&quot; holds no contacts.</source>
        <translation>« %1 » ne contient aucun contact.</translation>
    </message>
</context>
<context>
    <name>ContactImportDialog</name>
    <message>
        <location filename="../../ui/contactimportdialog.cpp" line="+15"/>
        <source>Import contacts</source>
        <translation>Importer des contacts</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;%1&quot;: %2 to add, %3 skipped.</source>
        <translation>« %1 » : %2 à ajouter, %3 ignorés.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contacts in the file</source>
        <translation>Contacts du fichier</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add 1 contact</source>
        <translation>Ajouter 1 contact</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Add %1 contacts</source>
        <translation>Ajouter %1 contacts</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>added</source>
        <translation>ajouté</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: no number</source>
        <translation>ignoré : pas de numéro</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: already in the phone book as &quot;%1&quot;</source>
        <translation>ignoré : déjà dans le répertoire sous « %1 »</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: twice in the file</source>
        <translation>ignoré : deux fois dans le fichier</translation>
    </message>
</context>
<context>
    <name>ContactsDialog</name>
    <message>
        <location filename="../../ui/forms/contactsdialog.ui" line="+14"/>
        <location line="+75"/>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>Number/URL:</source>
        <translation>Numéro/URL :</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Update</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Add contacts from a vCard or CSV file</source>
        <translation>Ajouter des contacts depuis un fichier vCard ou CSV</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Import...</source>
        <translation>Importer...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Write every contact to a vCard or CSV file</source>
        <translation>Écrire tous les contacts dans un fichier vCard ou CSV</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export...</source>
        <translation>Exporter...</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+3"/>
        <source>Search the directory</source>
        <translation>Rechercher dans l&apos;annuaire</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A name or number to look up in the company directory set in the settings</source>
        <translation>Un nom ou un numéro à chercher dans l&apos;annuaire d&apos;entreprise défini dans les paramètres</translation>
    </message>
    <message>
        <location filename="../../ui/contactsdialog.cpp" line="+19"/>
        <source>Address books (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;All files (*)</source>
        <translation>Carnets d&apos;adresses (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <location line="+116"/>
        <location line="+22"/>
        <source>Import contacts</source>
        <translation>Importer des contacts</translation>
    </message>
    <message>
        <location line="-13"/>
        <location line="+27"/>
        <source>Export contacts</source>
        <translation>Exporter les contacts</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
</context>
<context>
    <name>DirectoryLookup</name>
    <message>
        <location filename="../../ui/directorylookup.cpp" line="+38"/>
        <source>Nobody in the directory matches.</source>
        <translation>Personne ne correspond dans l&apos;annuaire.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>No directory is set (Settings, Directory).</source>
        <translation>Aucun annuaire défini (Paramètres, Annuaire).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Searching the directory...</source>
        <translation>Recherche dans l&apos;annuaire...</translation>
    </message>
</context>
<context>
    <name>IaxWrapper</name>
    <message>
        <location filename="../../engine/iaxwrapper.cpp" line="+50"/>
        <source>cannot initialize iaxclient!
</source>
        <translation>impossible d&apos;initialiser le client IAX !
</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot start processing thread!
</source>
        <translation>impossible de démarrer le fil de traitement !
</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperdispatch.cpp" line="+112"/>
        <source>poor connection</source>
        <translation>mauvaise connexion</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperrecording.cpp" line="+12"/>
        <source>Recording failed [%1]</source>
        <translation>Échec de l&apos;enregistrement [%1]</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrappersleep.cpp" line="+34"/>
        <source>going to sleep</source>
        <translation>mise en veille</translation>
    </message>
</context>
<context>
    <name>IncomingCallNotifier</name>
    <message>
        <location filename="../../desktop/incomingcallnotifier.cpp" line="+42"/>
        <source>Incoming call</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Incoming call on %1</source>
        <translation>Appel entrant sur %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../ui/forms/mainwindow.ui" line="+35"/>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>minimize</source>
        <translation>réduire</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>exit</source>
        <translation>quitter</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call timer</source>
        <translation>Durée de l&apos;appel</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Timer</source>
        <translation>Durée</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call status</source>
        <translation>État de l&apos;appel</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Unknown</source>
        <translation>Inconnu</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Older call</source>
        <translation>Appel plus ancien</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry older (Right or Down)</source>
        <translation>Journal d&apos;appels, une entrée plus ancienne (Droite ou Bas)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Newer call</source>
        <translation>Appel plus récent</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry newer (Left or Up)</source>
        <translation>Journal d&apos;appels, une entrée plus récente (Gauche ou Haut)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Phone book</source>
        <translation>Répertoire</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Deletes the last digit of the number (Backspace)</source>
        <translation>Efface le dernier chiffre du numéro (Retour arrière)</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>Star</source>
        <translation>Étoile</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Pound</source>
        <translation>Dièse</translation>
    </message>
    <message>
        <location line="+52"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+102"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+204"/>
        <source>Hold</source>
        <translation>Mettre en attente</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Credit</source>
        <translation>Crédit</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+20"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-45"/>
        <source>Dial</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Drop</source>
        <translation>Raccrocher</translation>
    </message>
    <message>
        <location line="+23"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+40"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Mute the microphone (M)</source>
        <translation>Couper le micro (M)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+125"/>
        <source>Transfer</source>
        <translation>Transférer</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Transfer the call (T)</source>
        <translation>Transférer l&apos;appel (T)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Swap</source>
        <translation>Basculer</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Swap the talking and the held call (S)</source>
        <translation>Basculer entre l&apos;appel en cours et l&apos;appel en attente (S)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-80"/>
        <location line="+84"/>
        <source>Conference</source>
        <translation>Conférence</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Join both calls in a conference (C)</source>
        <translation>Réunir les deux appels en conférence (C)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+16"/>
        <source>Do not disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Do not disturb (D)</source>
        <translation>Ne pas déranger (D)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The other call</source>
        <translation>L&apos;autre appel</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Microphone muted</source>
        <translation>Micro coupé</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The other side cannot hear you</source>
        <translation>Votre correspondant ne vous entend pas</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>muted</source>
        <translation>muet</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Do not disturb is on</source>
        <translation>Ne pas déranger est activé</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Calls to this phone are turned away busy</source>
        <translation>Les appels vers ce téléphone sont refusés (occupé)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>DND</source>
        <translation>NPD</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Encrypted call</source>
        <translation>Appel chiffré</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>This call is encrypted</source>
        <translation>Cet appel est chiffré</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>HD voice</source>
        <translation>Voix HD</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>HD voice: this call is wideband</source>
        <translation>Voix HD : cet appel est en large bande</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Microphone</source>
        <translation>Micro</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Microphone level</source>
        <translation>Niveau du micro</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Speaker level</source>
        <translation>Niveau du haut-parleur</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Speaker</source>
        <translation>Haut-parleur</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Contact name</source>
        <translation>Nom du contact</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Number</source>
        <translation>Numéro</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-47"/>
        <source>Dial the transfer target</source>
        <translation>Appeler la cible du transfert</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-9"/>
        <source>Answer waiting call</source>
        <translation>Répondre à l&apos;appel en attente</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+50"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-10"/>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <location line="-49"/>
        <source>Hang up</source>
        <translation>Raccrocher</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Answer</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Declines the waiting call</source>
        <translation>Refuse l&apos;appel en attente</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hangs up</source>
        <translation>Raccroche</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rejects the call</source>
        <translation>Rejette l&apos;appel</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recent numbers</source>
        <translation>Numéros récents</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account of the call</source>
        <translation>Compte de l&apos;appel</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+31"/>
        <source>Voicemail</source>
        <translation>Messagerie vocale</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+22"/>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+23"/>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <location line="-22"/>
        <location filename="../../ui/mainwindow_quality.cpp" line="+51"/>
        <source>Call quality</source>
        <translation>Qualité de l&apos;appel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>On</source>
        <translation>Activé</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Unmute</source>
        <translation>Réactiver le micro</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Stop recording</source>
        <translation>Arrêter l&apos;enregistrement</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Open the recording</source>
        <translation>Ouvrir l&apos;enregistrement</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Voicemail, %1 new</source>
        <translation>Messagerie vocale, %1 nouveaux</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accountlist.cpp" line="+20"/>
        <source>Name of the account:</source>
        <translation>Nom du compte :</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>New account...</source>
        <translation>Nouveau compte...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rename account...</source>
        <translation>Renommer le compte...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove account...</source>
        <translation>Supprimer le compte...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account chooser and recent numbers</source>
        <translation>Choix du compte et numéros récents</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>New account</source>
        <translation>Nouveau compte</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Rename account</source>
        <translation>Renommer le compte</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Remove account</source>
        <translation>Supprimer le compte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the account %1? Its settings and password are deleted.</source>
        <translation>Supprimer le compte %1 ? Ses paramètres et son mot de passe seront effacés.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accounts.cpp" line="+62"/>
        <source>The account calls go out from</source>
        <translation>Le compte par lequel partent les appels</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Numbers dialled lately</source>
        <translation>Numéros composés récemment</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-142"/>
        <source>With: %1</source>
        <translation>Avec : %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>On hold: %1</source>
        <translation>En attente : %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Talking: %1</source>
        <translation>En ligne : %1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Call Waiting [%1]</source>
        <translation>Appel en attente [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+71"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Do Not Disturb [%1]</source>
        <translation>Ne pas déranger [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+60"/>
        <location line="+22"/>
        <source>Transferring [%1]</source>
        <translation>Transfert [%1]</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Transfer to...</source>
        <translation>Transférer vers...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-33"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Connected...</source>
        <translation>Connecté...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+20"/>
        <source>Swap calls</source>
        <translation>Basculer entre les appels</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Transfer to the number</source>
        <translation>Transférer vers le numéro</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Transfer...</source>
        <translation>Transférer...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Record the call</source>
        <translation>Enregistrer l&apos;appel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Decline waiting call</source>
        <translation>Refuser l&apos;appel en attente</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Call quality...</source>
        <translation>Qualité de l&apos;appel...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-91"/>
        <source>Registered</source>
        <translation>Enregistré</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Unregistered</source>
        <translation>Non enregistré</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Calling [%1]...</source>
        <translation>Appel [%1]...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>AnsweredCall [%1]</source>
        <translation>Répondu [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>HoldCall [%1]</source>
        <translation>En attente [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ResumedCall [%1]</source>
        <translation>Repris [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Busy...</source>
        <translation>Occupé...</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Call Failed [%1]</source>
        <translation>Échec de l&apos;appel [%1]</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ringing [OUT]</source>
        <translation>Sonnerie [SORTANT]</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Ringing [IN - %1]</source>
        <translation>Sonnerie [ENTRANT - %1]</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>On Hold [%1]</source>
        <translation>En attente [%1]</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+11"/>
        <location line="+1"/>
        <source>Dropped [%1]</source>
        <translation>Raccroché [%1]</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Reg. Inactive [%1]</source>
        <translation>Enreg. inactif [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Logging in...</source>
        <translation>Enregistrement...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Bad Server [%1]</source>
        <translation>Serveur invalide [%1]</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Logged In [ %1 ]</source>
        <translation>Enregistré [ %1 ]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Reg. Rejected [%1]</source>
        <translation>Enreg. refusé [%1]</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Reg. Timeout [%1]</source>
        <translation>Enreg. expiré [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_menu.cpp" line="+15"/>
        <source>Connect</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_quality.cpp" line="-16"/>
        <source>Call quality: %1 of 4 bars (an estimate)</source>
        <translation>Qualité de l&apos;appel : %1 barres sur 4 (estimation)</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The quality is estimated from the network figures (the ITU-T G.107 E-model), from 1 (bad) to 4.5 (the best a call can be).</source>
        <translation>La qualité est estimée à partir des mesures du réseau (modèle E de l&apos;UIT-T G.107), de 1 (mauvaise) à 4,5 (la meilleure possible pour un appel).</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_recording.cpp" line="+18"/>
        <source>Record the call (R)</source>
        <translation>Enregistrer l&apos;appel (R)</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Recording to %1</source>
        <translation>Enregistrement dans %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Open the recording %1</source>
        <translation>Ouvrir l&apos;enregistrement %1</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_voicemail.cpp" line="+36"/>
        <source>%1 new, %2 old messages: press to call your voicemail</source>
        <translation>%1 nouveaux, %2 anciens messages : appuyez pour appeler votre messagerie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 new, %2 old messages</source>
        <translation>%1 nouveaux, %2 anciens messages</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_wiring.cpp" line="+92"/>
        <source>Error message:%1
Application will exit!
</source>
        <translation>Message d&apos;erreur :%1
L&apos;application va se fermer !
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Veskphone</source>
        <translation>Veskphone</translation>
    </message>
</context>
<context>
    <name>PhoneTray</name>
    <message>
        <location filename="../../desktop/phonetray.cpp" line="+48"/>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Do not disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>VeskPhone: in a call</source>
        <translation>VeskPhone : en communication</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>VeskPhone: logged in</source>
        <translation>VeskPhone : enregistré</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>VeskPhone: not logged in</source>
        <translation>VeskPhone : non enregistré</translation>
    </message>
</context>
<context>
    <name>RingCommand</name>
    <message>
        <location filename="../../desktop/ringcommand.cpp" line="+60"/>
        <source>Ring command failed [%1]</source>
        <translation>Échec de la commande de sonnerie [%1]</translation>
    </message>
</context>
<context>
    <name>ServerAddress</name>
    <message>
        <location filename="../../ui/serveraddress.cpp" line="+23"/>
        <source>The port after the colon must be a number from 1 to 65535.</source>
        <translation>Le port après les deux-points doit être un nombre de 1 à 65535.</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>The server address must not contain blanks.</source>
        <translation>L&apos;adresse du serveur ne doit pas contenir d&apos;espaces.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The IPv6 address must end with &quot;]&quot;.</source>
        <translation>L&apos;adresse IPv6 doit se terminer par « ] ».</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>The server address has no host name.</source>
        <translation>L&apos;adresse du serveur n&apos;a pas de nom d&apos;hôte.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Only a port, after a colon, may follow the IPv6 address.</source>
        <translation>Seul un port, après deux-points, peut suivre l&apos;adresse IPv6.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <location filename="../../ui/forms/settingsdialog.ui" line="+14"/>
        <source>Settings Dialog</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <location line="+932"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="-921"/>
        <source>Register</source>
        <translation>Compte</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>UserName:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+718"/>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <location line="-701"/>
        <source>Server Name:</source>
        <translation>Serveur :</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&lt;html&gt;&lt;body&gt;No account yet? Get one at &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Pas encore de compte ? Créez-en un sur &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Off: only the servers of your accounts can ring this phone. On: also direct calls from anyone who proves its address.</source>
        <translation>Désactivé : seuls les serveurs de vos comptes peuvent appeler ce téléphone. Activé : aussi les appels directs de quiconque prouve son adresse.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Accept direct calls from anyone</source>
        <translation>Accepter les appels directs de tous</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Ring with Buzzer</source>
        <translation>Sonner avec le buzzer</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Ring as system sound</source>
        <translation>Sonner comme son système</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Off: the ring pauses music as a call does. On: it rings at the system sounds&apos; volume.</source>
        <translation>Désactivé : la sonnerie met la musique en pause comme un appel. Activé : elle sonne au volume des sons système.</translation>
    </message>
    <message>
        <location line="-42"/>
        <source>Output:</source>
        <translation>Sortie :</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Input:</source>
        <translation>Entrée :</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ring:</source>
        <translation>Sonnerie :</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Codec order</source>
        <translation>Ordre des codecs</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The codecs calls may use, most wanted first; the checked one leads</source>
        <translation>Les codecs utilisables par les appels, le préféré en premier ; celui coché passe devant</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Sooner</source>
        <translation>Avant</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec sooner</source>
        <translation>Préférer plus tôt le codec choisi</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Later</source>
        <translation>Après</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec later</source>
        <translation>Préférer plus tard le codec choisi</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Not available: this phone has no iLBC codec</source>
        <translation>Indisponible : ce téléphone n&apos;a pas de codec iLBC</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Not available: this phone has no G.723.1 codec</source>
        <translation>Indisponible : ce téléphone n&apos;a pas de codec G.723.1</translation>
    </message>
    <message>
        <location line="-53"/>
        <location line="+10"/>
        <location line="+10"/>
        <source>HD voice (wideband); the other codecs follow when the other side lacks it</source>
        <translation>Voix HD (large bande) ; les autres codecs suivent si l&apos;autre côté ne l&apos;a pas</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Encryption:</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Encrypt calls (AES-128): never, when the server offers it, or always (calls the server will not encrypt end)</source>
        <translation>Chiffrer les appels (AES-128) : jamais, si le serveur le propose, ou toujours (les appels que le serveur ne chiffre pas sont coupés)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>When offered</source>
        <translation>Si proposé</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Required</source>
        <translation>Obligatoire</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Filter</source>
        <translation>Filtres</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Automatic Gain Control</source>
        <translation>Contrôle automatique du gain</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Noise Reduction</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Analog Gain Control</source>
        <translation>Contrôle analogique du gain</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Comfort Noise</source>
        <translation>Bruit de confort</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Silence Suppression</source>
        <translation>Suppression des silences</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Echo Cancellation</source>
        <translation>Annulation d&apos;écho</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Voicemail:</source>
        <translation>Messagerie :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The number that reaches this account&apos;s mailbox; empty: no voicemail key on the display.</source>
        <translation>Le numéro de la messagerie de ce compte ; vide : pas de touche messagerie à l&apos;écran.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Closing the window hides it; the tray icon brings it back.</source>
        <translation>Fermer la fenêtre la masque ; l&apos;icône de la zone de notification la fait revenir.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep in the tray</source>
        <translation>Garder dans la zone de notification</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Start with the window hidden in the tray.</source>
        <translation>Démarrer avec la fenêtre cachée dans la zone de notification.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start hidden</source>
        <translation>Démarrer masqué</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Off: the phone starts without registering; connect from its menu.</source>
        <translation>Désactivé : le téléphone démarre sans s&apos;enregistrer ; connectez-vous depuis son menu.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect when the phone starts</source>
        <translation>Se connecter au démarrage</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring sound for incoming calls; the display still shows them.</source>
        <translation>Pas de sonnerie pour les appels entrants ; l&apos;écran les affiche toujours.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring</source>
        <translation>Sonnerie muette</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring-back tone while the other side rings.</source>
        <translation>Pas de tonalité de retour d&apos;appel pendant que l&apos;autre côté sonne.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring-back</source>
        <translation>Retour d&apos;appel muet</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Run this program when a call rings, with the caller&apos;s name and number as its last arguments.</source>
        <translation>Lancer ce programme quand un appel sonne, avec le nom et le numéro de l&apos;appelant comme derniers arguments.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Run on ring:</source>
        <translation>Lancer à la sonnerie :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Program to run on ring</source>
        <translation>Programme à lancer à la sonnerie</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A program and its own arguments; the caller&apos;s name and number follow after --.</source>
        <translation>Un programme et ses propres arguments ; le nom et le numéro de l&apos;appelant suivent après --.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Answer</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Calls this account&apos;s server marks as intercom or paging calls are answered at once, after a short tone.</source>
        <translation>Les appels que le serveur de ce compte marque comme interphone ou annonce sont pris aussitôt, après une courte tonalité.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer intercom calls at once</source>
        <translation>Répondre aussitôt aux appels d&apos;interphone</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The intercom call starts with your microphone muted; press MUTE to speak.</source>
        <translation>L&apos;appel d&apos;interphone commence avec le micro coupé ; appuyez sur MUTE pour parler.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>with the microphone muted</source>
        <translation>avec le micro coupé</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Every call from this account&apos;s server is answered after it has rung this long.</source>
        <translation>Tout appel du serveur de ce compte est pris après avoir sonné aussi longtemps.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer every call after</source>
        <translation>Répondre à tout appel après</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Seconds of ringing before the answer</source>
        <translation>Secondes de sonnerie avant la réponse</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Only calls from this account&apos;s server answer by themselves.</source>
        <translation>Seuls les appels du serveur de ce compte sont pris automatiquement.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Directory</source>
        <translation>Annuaire</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>URL:</source>
        <translation>URL :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>ldap://host or ldaps://host:636; empty: no directory search.</source>
        <translation>ldap://hôte ou ldaps://hôte:636 ; vide : pas de recherche dans l&apos;annuaire.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Base DN:</source>
        <translation>DN de base :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Where people are searched, e.g. ou=people,dc=example,dc=org.</source>
        <translation>Où chercher les personnes, p. ex. ou=people,dc=example,dc=org.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Bind DN:</source>
        <translation>DN de connexion :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Empty: an anonymous search.</source>
        <translation>Vide : recherche anonyme.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Directory password:</source>
        <translation>Mot de passe de l&apos;annuaire :</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The bind DN&apos;s password, kept like the account&apos;s.</source>
        <translation>Le mot de passe du DN de connexion, conservé comme celui du compte.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Names:</source>
        <translation>Noms :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes searched for a typed name, shown as the name (inetOrgPerson: cn).</source>
        <translation>Attributs où chercher un nom saisi, affichés comme nom (inetOrgPerson : cn).</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Numbers:</source>
        <translation>Numéros :</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes holding numbers (inetOrgPerson: telephoneNumber, mobile, homePhone).</source>
        <translation>Attributs contenant des numéros (inetOrgPerson : telephoneNumber, mobile, homePhone).</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>VeskPhone IAX2 softphone</source>
        <translation>VeskPhone, softphone IAX2</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>VeskPhone logo</source>
        <translation>Logo de VeskPhone</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Version 0.1.0</source>
        <translation>Version 0.1.0</translation>
    </message>
    <message>
        <location filename="../../ui/settingsdialog.cpp" line="+37"/>
        <source>Veskphone</source>
        <translation>Veskphone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The server &quot;%1&quot; cannot be used.
%2</source>
        <translation>Le serveur « %1 » ne peut pas être utilisé.
%2</translation>
    </message>
</context>
</TS>
