; The station's Windows installer, built on Linux by scripts/windows with makensis:
;   makensis -DVERSIYA=0.1.9 -DPAPKA=<release folder> -DCHIQISH=<installer.exe> -DBELGI=<icon> zumrak-exam.nsi
; Per user, without administrator rights: the program goes to %LOCALAPPDATA%\Programs\Zumrak Exam,
; the folder self-update replaces, so the station's user must be able to write it.
;
; Options (the same for a silent install with /S; values follow the Windows command-line rules,
; so a value with spaces or quotes is written "/NOM=1-xona \"A\""):
;   /API=<address> /NOM=<name> /TELEFON=<phone> /PAROL=<password>   the station file
;   /USTIGA          replace an existing station file (otherwise it is kept)
;   /AVTOSTART       start the station at logon
;   /KUTISH=<s>      a silent install waits this long for a running station to close (default 600)
; Uninstaller: /HAMMASI also removes the station file, the window-exit journal and the other files
; of the station's support folder.
; Every step goes to %LOCALAPPDATA%\Zumrak\ornatish.log (never the password); a silent install
; that cannot finish exits with a non-zero code and the reason there.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSIYA | PAPKA | CHIQISH | BELGI
  !error "VERSIYA, PAPKA, CHIQISH va BELGI berilishi kerak"
!endif

!define NOM "Zumrak Exam"
!define NASHRIYOT "Zumrak"
!define ROYXAT "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZumrakExam"
!define AVTO "Software\Microsoft\Windows\CurrentVersion\Run"
!define OCHIRUVCHI "zumrak_ochirish.exe"

Name "${NOM}"
OutFile "${CHIQISH}"
InstallDir "$LOCALAPPDATA\Programs\${NOM}"
BrandingText "${NOM} ${VERSIYA}"
VIProductVersion "${VERSIYA}.0"
VIAddVersionKey /LANG=0 "ProductName" "${NOM}"
VIAddVersionKey /LANG=0 "CompanyName" "${NASHRIYOT}"
VIAddVersionKey /LANG=0 "FileDescription" "${NOM} o'rnatuvchisi"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSIYA}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSIYA}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${NASHRIYOT}"

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${BELGI}"
!define MUI_UNICON "${BELGI}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zumrak_exam.exe"
!define MUI_WELCOMEPAGE_TITLE "Zumrak Exam ${VERSIYA}"
!define MUI_WELCOMEPAGE_TEXT "O'quv markazining imtihon stansiyasi shu Windows foydalanuvchisi uchun o'rnatiladi; administrator huquqi kerak emas.$\r$\n$\r$\nKeyingi sahifada markaz serverining manzili, stansiya nomi, stansiya hisobining telefoni va paroli so'raladi: ularni markaz administratoridan oling.$\r$\n$\r$\nStansiya ochiq bo'lsa, avval uni yoping.$\r$\n$\r$\n$_CLICK"

Var Api
Var StNom
Var Telefon
Var Parol
Var Ustiga
Var Avto
Var Kutish
Var Berildi   ; 1 when a station value came from the command line
Var Log
Var Kod    ; the exit code of a failure the installation went on after
Var Hammasi
Var Dlg
Var CApi
Var CNom
Var CTel
Var CParol
Var CUstiga
Var CAvto

!insertmacro MUI_PAGE_WELCOME
Page custom StansiyaSahifasi StansiyaSahifasiKetdi
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Uzbek"

; ---- log ---------------------------------------------------------------------------------------
; The log is UTF-16 with a byte-order mark, as Notepad reads it; every line also goes to the page.
!macro LOG_OCH
  CreateDirectory "$LOCALAPPDATA\Zumrak"
  ClearErrors
  FileOpen $Log "$LOCALAPPDATA\Zumrak\ornatish.log" a
  ${IfNot} ${Errors}
    FileSeek $Log 0 END $0
    ${If} $0 == 0
      FileWriteWord $Log 0xFEFF
    ${EndIf}
  ${Else}
    StrCpy $Log ""
  ${EndIf}
!macroend

!macro LOG_YOZ MATN
  Push `${MATN}`
  !ifdef __UNINSTALL__
    Call un.LogYoz
  !else
    Call LogYoz
  !endif
!macroend
!define Log "!insertmacro LOG_YOZ"

!macro LOG_FUNKSIYA UN
Function ${UN}LogYoz
  Exch $R9
  Push $R8
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  StrCpy $R8 "[$2-$1-$0 $4:$5:$6] $R9"
  ${If} $Log != ""
    FileWriteUTF16LE $Log "$R8$\r$\n"
  ${EndIf}
  DetailPrint "$R9"
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
  Pop $R8
  Pop $R9
FunctionEnd
!macroend
!insertmacro LOG_FUNKSIYA ""
!insertmacro LOG_FUNKSIYA "un."

; Ends a silent run with a non-zero code and the reason in the log; an interactive one shows it.
!macro TOXTA KOD MATN
  ${Log} `XATO: ${MATN}`
  ${If} ${Silent}
    FileClose $Log
    SetErrorLevel ${KOD}
    Quit
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP `${MATN}`
!macroend

; A failure after which the installation goes on; the run ends with the code.
!macro XATO_QOLDI KOD MATN
  ${Log} `XATO: ${MATN}`
  StrCpy $Kod ${KOD}
  ${IfNot} ${Silent}
    MessageBox MB_OK|MB_ICONSTOP `${MATN}`
  ${EndIf}
!macroend

; ---- the command line, split by Windows' own rules ------------------------------------------------
; Pushes the value of /NAME= (or "" with the error flag set when absent); a bare /NAME gives "1".
!macro PARAMETR UN
Function ${UN}Parametr
  Exch $R0          ; "/NAME="
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrLen $R5 $R0
  StrCpy $R6 $R0 -1   ; "/NAME" for a switch
  ; Through the stack: the command line holds quotes, which System::Call's own text cannot.
  Push $CMDLINE
  System::Call 'shell32::CommandLineToArgvW(w s, *i .R2) p .R1'
  StrCpy $R4 ""
  SetErrors
  ${If} $R1 P<> 0
    StrCpy $R3 1
    ${DoWhile} $R3 < $R2
      IntOp $0 $R3 * ${NSIS_PTR_SIZE}
      IntPtrOp $0 $R1 + $0
      System::Call '*$0(p .r1)'
      System::Call 'kernel32::lstrcpynW(w .r2, p r1, i ${NSIS_MAX_STRLEN})'
      StrCpy $3 $2 $R5
      ${If} $3 == $R0
        StrCpy $R4 $2 "" $R5
        ClearErrors
      ${ElseIf} $2 == $R6
        StrCpy $R4 1
        ClearErrors
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    System::Call 'kernel32::LocalFree(p R1)'
  ${EndIf}
  StrCpy $R0 $R4
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd
!macroend
!insertmacro PARAMETR ""
!insertmacro PARAMETR "un."

!macro OL NOMI VAR
  Push "${NOMI}"
  !ifdef __UNINSTALL__
    Call un.Parametr
  !else
    Call Parametr
  !endif
  Pop ${VAR}
!macroend

; True while a station runs in this session (its single-instance mutex).
!macro ISHLAYAPTI UN
Function ${UN}Ishlayaptimi
  Push $0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\ZumrakExamYagona") p .r0'
  ${If} $0 P<> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Exch $0
FunctionEnd

; Waits for a running station: an interactive run asks to close it, a silent one waits up to
; $Kutish seconds. Pushes 1 when the station is closed, 0 when it still runs.
Function ${UN}StansiyaYopilsin
  Push $0
  Push $1
  StrCpy $1 0
  ${Do}
    Call ${UN}Ishlayaptimi
    Pop $0
    ${If} $0 == 0
      StrCpy $0 1
      ${Break}
    ${EndIf}
    ${If} $1 == 0
      ${Log} "Zumrak Exam ishlamoqda: yopilishi kutilmoqda"
    ${EndIf}
    ${If} ${Silent}
      ${If} $1 >= $Kutish
        StrCpy $0 0
        ${Break}
      ${EndIf}
      Sleep 1000
      IntOp $1 $1 + 1
    ${Else}
      StrCpy $1 1
      ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Zumrak Exam ishlamoqda. Davom etish uchun stansiyani yoping (exam tugagan bo'lsin), keyin $\"Qayta urinish$\" tugmasini bosing." IDCANCEL`
        StrCpy $0 0
        ${Break}
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro ISHLAYAPTI ""
!insertmacro ISHLAYAPTI "un."

; ---- checks of the station's values -------------------------------------------------------------
; The station itself checks the address fully when it writes the file; these are the mistakes a
; technician makes, caught before anything is installed. Pushes the reason, or "".
Function QiymatXatosi
  Push $0
  Push $1
  StrCpy $0 ""
  StrCpy $1 $Api 8
  ${If} $1 != "https://"
    StrCpy $1 $Api 7
    ${If} $1 != "http://"
      StrCpy $0 "server manzili http:// yoki https:// bilan boshlanishi kerak: $\"$Api$\""
    ${EndIf}
  ${EndIf}
  ${If} $0 == ""
    StrLen $1 $Api
    ${If} $1 <= 8
      StrCpy $0 "server manzili to'liq emas: $\"$Api$\""
    ${EndIf}
  ${EndIf}
  ${If} $0 == ""
  ${AndIf} $Telefon == ""
    StrCpy $0 "telefon bo'sh"
  ${EndIf}
  ${If} $0 == ""
  ${AndIf} $Parol == ""
    StrCpy $0 "parol bo'sh"
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  !insertmacro LOG_OCH
  ${Log} "${NOM} ${VERSIYA} o'rnatilmoqda: $INSTDIR"
  StrCpy $Berildi 0
  !insertmacro OL "/API=" $Api
  ${IfNot} ${Errors}
    StrCpy $Berildi 1
  ${EndIf}
  !insertmacro OL "/NOM=" $StNom
  ${IfNot} ${Errors}
    StrCpy $Berildi 1
  ${EndIf}
  !insertmacro OL "/TELEFON=" $Telefon
  ${IfNot} ${Errors}
    StrCpy $Berildi 1
  ${EndIf}
  !insertmacro OL "/PAROL=" $Parol
  ${IfNot} ${Errors}
    StrCpy $Berildi 1
  ${EndIf}
  !insertmacro OL "/USTIGA=" $Ustiga
  !insertmacro OL "/AVTOSTART=" $Avto
  !insertmacro OL "/KUTISH=" $Kutish
  ${If} $Kutish == ""
    StrCpy $Kutish 600
  ${EndIf}
  IntOp $Kutish $Kutish + 0
  ; An upgrade keeps the start at logon as it was.
  ReadRegStr $0 HKCU "${AVTO}" "${NOM}"
  ${If} $0 != ""
    StrCpy $Avto 1
  ${EndIf}

  ${If} ${Silent}
    ${If} ${FileExists} "$APPDATA\uz.zumrak\zumrak_exam\stansiya.json"
    ${AndIf} $Ustiga != 1
      ${If} $Berildi == 1
        ${Log} "stansiya fayli bor va saqlanadi (almashtirish uchun /USTIGA); berilgan qiymatlar yozilmaydi"
      ${EndIf}
    ${Else}
      Call QiymatXatosi
      Pop $0
      ${If} $0 != ""
        !insertmacro TOXTA 2 "$0 (/API=, /TELEFON=, /PAROL= kerak)"
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; ---- the station page ------------------------------------------------------------------------------
Function StansiyaSahifasi
  !insertmacro MUI_HEADER_TEXT "Stansiya" "Markaz serveri va stansiya hisobi"
  nsDialogs::Create 1018
  Pop $Dlg
  ${If} $Dlg == error
    Abort
  ${EndIf}
  ${If} ${FileExists} "$APPDATA\uz.zumrak\zumrak_exam\stansiya.json"
    ${NSD_CreateLabel} 0 0 100% 20u "Bu kompyuterda stansiya fayli bor. U saqlanadi; yangi qiymatlarni yozish uchun pastdagi belgini qo'ying."
  ${Else}
    ${NSD_CreateLabel} 0 0 100% 20u "Stansiya shu qiymatlar bilan markazga o'zi kiradi. Ularni markaz administratori beradi."
  ${EndIf}
  Pop $0
  ${NSD_CreateLabel} 0 24u 30% 12u "Server manzili:"
  Pop $0
  ${NSD_CreateText} 32% 22u 68% 12u "$Api"
  Pop $CApi
  ${NSD_CreateLabel} 0 40u 30% 12u "Stansiya nomi:"
  Pop $0
  ${NSD_CreateText} 32% 38u 68% 12u "$StNom"
  Pop $CNom
  ${NSD_CreateLabel} 0 56u 30% 12u "Telefon:"
  Pop $0
  ${NSD_CreateText} 32% 54u 68% 12u "$Telefon"
  Pop $CTel
  ${NSD_CreateLabel} 0 72u 30% 12u "Parol:"
  Pop $0
  ${NSD_CreatePassword} 32% 70u 68% 12u "$Parol"
  Pop $CParol
  ${NSD_CreateCheckbox} 0 92u 100% 12u "Bor stansiya faylini shu qiymatlar bilan almashtirish"
  Pop $CUstiga
  ${If} $Ustiga == 1
    ${NSD_Check} $CUstiga
  ${EndIf}
  ${IfNot} ${FileExists} "$APPDATA\uz.zumrak\zumrak_exam\stansiya.json"
    EnableWindow $CUstiga 0
  ${EndIf}
  ${NSD_CreateCheckbox} 0 108u 100% 12u "Stansiya Windows'ga kirilganda o'zi ochilsin"
  Pop $CAvto
  ${If} $Avto == 1
    ${NSD_Check} $CAvto
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function StansiyaSahifasiKetdi
  ${NSD_GetText} $CApi $Api
  ${NSD_GetText} $CNom $StNom
  ${NSD_GetText} $CTel $Telefon
  ${NSD_GetText} $CParol $Parol
  ${NSD_GetState} $CUstiga $0
  StrCpy $Ustiga 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Ustiga 1
  ${EndIf}
  ${NSD_GetState} $CAvto $0
  StrCpy $Avto 0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $Avto 1
  ${EndIf}
  ${If} ${FileExists} "$APPDATA\uz.zumrak\zumrak_exam\stansiya.json"
  ${AndIf} $Ustiga != 1
    Return
  ${EndIf}
  Call QiymatXatosi
  Pop $0
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "Stansiya qiymatlari noto'g'ri: $0"
    Abort
  ${EndIf}
FunctionEnd

; ---- install ---------------------------------------------------------------------------------------
Section "Zumrak Exam"
  Call StansiyaYopilsin
  Pop $0
  ${If} $0 != 1
    !insertmacro TOXTA 3 "Zumrak Exam hali ishlamoqda; stansiyani yoping va o'rnatuvchini qayta ishga tushiring"
    Abort
  ${EndIf}

  SetOutPath "$INSTDIR"
  ClearErrors
  File /r "${PAPKA}\*.*"
  ${If} ${Errors}
    !insertmacro TOXTA 4 "dastur fayllari $INSTDIR ga yozilmadi"
    Abort
  ${EndIf}
  WriteUninstaller "$INSTDIR\${OCHIRUVCHI}"
  ${Log} "dastur o'rnatildi: $INSTDIR"

  ; The station file, written by the program itself as JSON; the values travel in the
  ; environment, so the password stands on no command line and in no log.
  ${If} $Ustiga == 1
  ${OrIfNot} ${FileExists} "$APPDATA\uz.zumrak\zumrak_exam\stansiya.json"
    Push $Api
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZUMRAK_STANSIYA_API", w s)'
    Push $StNom
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZUMRAK_STANSIYA_NOM", w s)'
    Push $Telefon
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZUMRAK_STANSIYA_TELEFON", w s)'
    Push $Parol
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZUMRAK_STANSIYA_PAROL", w s)'
    ${If} $Ustiga == 1
      nsExec::ExecToStack '"$INSTDIR\zumrak_exam.exe" --stansiya-yoz --ustiga'
    ${Else}
      nsExec::ExecToStack '"$INSTDIR\zumrak_exam.exe" --stansiya-yoz'
    ${EndIf}
    Pop $0
    Pop $1
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZUMRAK_STANSIYA_PAROL", p 0)'
    ${DoWhile} $1 != ""
      StrCpy $2 $1 1 -1
      ${If} $2 != "$\n"
      ${AndIf} $2 != "$\r"
        ${Break}
      ${EndIf}
      StrCpy $1 $1 -1
    ${Loop}
    ${If} $1 != ""
      ${Log} "$1"
    ${EndIf}
    ; The rest is installed all the same, so the program can be uninstalled; the run ends with
    ; the code.
    ${If} $0 == 2
      !insertmacro XATO_QOLDI 2 "stansiya qiymatlari noto'g'ri, stansiya fayli yozilmadi"
    ${ElseIf} $0 != 0
    ${AndIf} $0 != 3
      !insertmacro XATO_QOLDI 5 "stansiya fayli yozilmadi (kod $0)"
    ${EndIf}
  ${Else}
    ${Log} "stansiya fayli bor, saqlandi"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${NOM}.lnk" "$INSTDIR\zumrak_exam.exe" "" "$INSTDIR\zumrak_exam.exe" 0
  ${If} $Avto == 1
    WriteRegStr HKCU "${AVTO}" "${NOM}" '"$INSTDIR\zumrak_exam.exe"'
    ${Log} "Windows'ga kirilganda ochiladi"
  ${Else}
    DeleteRegValue HKCU "${AVTO}" "${NOM}"
  ${EndIf}

  WriteRegStr HKCU "${ROYXAT}" "DisplayName" "${NOM}"
  WriteRegStr HKCU "${ROYXAT}" "DisplayVersion" "${VERSIYA}"
  WriteRegStr HKCU "${ROYXAT}" "Publisher" "${NASHRIYOT}"
  WriteRegStr HKCU "${ROYXAT}" "DisplayIcon" "$INSTDIR\zumrak_exam.exe,0"
  WriteRegStr HKCU "${ROYXAT}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${ROYXAT}" "UninstallString" '"$INSTDIR\${OCHIRUVCHI}"'
  WriteRegStr HKCU "${ROYXAT}" "QuietUninstallString" '"$INSTDIR\${OCHIRUVCHI}" /S'
  WriteRegDWORD HKCU "${ROYXAT}" "NoModify" 1
  WriteRegDWORD HKCU "${ROYXAT}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${ROYXAT}" "EstimatedSize" $0
  ${If} $Kod == ""
    ${Log} "o'rnatish tugadi"
  ${Else}
    ${Log} "o'rnatish tugadi, lekin stansiya tayyor emas (kod $Kod)"
    SetErrorLevel $Kod
  ${EndIf}
  FileClose $Log
SectionEnd

; ---- uninstall -------------------------------------------------------------------------------------
Function un.onInit
  !insertmacro LOG_OCH
  !insertmacro OL "/HAMMASI=" $Hammasi
  !insertmacro OL "/KUTISH=" $Kutish
  ${If} $Kutish == ""
    StrCpy $Kutish 600
  ${EndIf}
  IntOp $Kutish $Kutish + 0
FunctionEnd

Section "Uninstall"
  ${Log} "${NOM} o'chirilmoqda: $INSTDIR"
  Call un.StansiyaYopilsin
  Pop $0
  ${If} $0 != 1
    !insertmacro TOXTA 3 "Zumrak Exam hali ishlamoqda; stansiyani yoping va qayta urinib ko'ring"
    Abort
  ${EndIf}
  ${IfNot} ${Silent}
  ${AndIf} $Hammasi != 1
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_DEFBUTTON2|MB_ICONQUESTION "Stansiya fayli (parol bilan) va natijalar jurnali ham o'chirilsinmi?$\r$\n$\r$\nJurnalda markazga hali yetib bormagan natija bo'lishi mumkin. Stansiyani qayta o'rnatmoqchi bo'lsangiz, $\"Yo'q$\" ni bosing." IDYES`
      StrCpy $Hammasi 1
    ${EndIf}
  ${EndIf}

  Delete "$SMPROGRAMS\${NOM}.lnk"
  DeleteRegValue HKCU "${AVTO}" "${NOM}"
  DeleteRegKey HKCU "${ROYXAT}"
  ; The whole folder only when it is the station's own (an installation made with /D elsewhere
  ; loses only the program's files).
  ${GetFileName} "$INSTDIR" $0
  ${If} $0 == "${NOM}"
  ${AndIf} ${FileExists} "$INSTDIR\zumrak_exam.exe"
    RMDir /r "$INSTDIR"
  ${Else}
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\tls"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\data"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\zumrak_exam.exe"
    Delete "$INSTDIR\zumrak_almashtir.exe"
    Delete "$INSTDIR\${OCHIRUVCHI}"
    RMDir "$INSTDIR"
  ${EndIf}
  ; Self-update's staging folder: downloads and the files kept for a rollback.
  RMDir /r "$LOCALAPPDATA\Zumrak\exam-yangilanish"
  ${If} ${FileExists} "$INSTDIR\zumrak_exam.exe"
    ${Log} "XATO: dastur to'liq o'chirilmadi: $INSTDIR"
  ${Else}
    ${Log} "dastur o'chirildi"
  ${EndIf}
  ${If} $Hammasi == 1
    RMDir /r "$APPDATA\uz.zumrak\zumrak_exam"
    RMDir "$APPDATA\uz.zumrak"
    ${Log} "stansiya fayli, jurnal va boshqa fayllar o'chirildi"
  ${Else}
    ${Log} "stansiya fayli va natijalar jurnali saqlandi: $APPDATA\uz.zumrak\zumrak_exam"
  ${EndIf}
  FileClose $Log
SectionEnd
