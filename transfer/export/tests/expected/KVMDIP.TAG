[Header]
CheckPoint=(1)
SecurityGroup=(Default Security Group)
ParameterName=()

[AgentSite]
CheckPoint=(2)
Name=(Default TW AgentSite)
Description=(Agent on Export Control '('KESTROVA')')
Notes=()
OSType=(4)
Host=(Export Control)
User=(ADMIN)

[AgentSite]
CheckPoint=(3)
Name=(Olap Agents)
Description=(Agent on Export Control '('KESTROVA')')
Notes=()
OSType=(4)
Host=(Export Control)
User=(ADMIN)

[SourceDatabase]
CheckPoint=(4)
Name=(Source SQLSRC)
Physical=(SQLSRC)
Server=(SQLSRC)
Type=(1)
TypeExtended=(5)
User=(ANYONE)
Warehouse=(N)
Description=()
Notes=()
Contact=()
AgentSite=(Default TW AgentSite)
SecurityGroup=(Default Security Group)

[Table]
CheckPoint=(5)
Database=(Source SQLSRC)
FullName=(SQLSRC..ITEMS)
Owner=()
Physical=(ITEMS)
Description=()
TypeIfFile=(0)
Binary=(N)
FirstRowNames=(N)
Delimiter=(N)
Notes=()

[Column]
Table=(SQLSRC..ITEMS)
Name=(ID)
Description=()
Notes=()
UserActions=()
Length=(4)
Precision=(9)
KeyPosition=(0)
Position=(1)
Nulls=(N)
Text=(N)
Native=(INTEGER)

[Column]
Table=(SQLSRC..ITEMS)
Name=(NAME)
Description=()
Notes=()
UserActions=()
Length=(30)
Precision=(30)
KeyPosition=(0)
Position=(2)
Nulls=(Y)
Text=(Y)
Native=(VARCHAR)

[Column]
Table=(SQLSRC..ITEMS)
Name=(EXTRA)
Description=(Tab here)
Notes=()
UserActions=()
Length=(3)
Precision=(3)
KeyPosition=(0)
Position=(3)
Nulls=(Y)
Text=(Y)
Native=(CHAR)

[Table]
CheckPoint=(6)
Database=(Source SQLSRC)
FullName=(SQLSRC.."MixedCase")
Owner=()
Physical=("MixedCase")
Description=()
TypeIfFile=(0)
Binary=(N)
FirstRowNames=(N)
Delimiter=(N)
Notes=()

[Column]
Table=(SQLSRC.."MixedCase")
Name=(AMOUNT)
Description=()
Notes=()
UserActions=()
Length=(2)
Precision=(2)
KeyPosition=(0)
Position=(1)
Nulls=(Y)
Text=(Y)
Native=(VARCHAR)

[Column]
Table=(SQLSRC.."MixedCase")
Name=(NOTE)
Description=()
Notes=()
UserActions=()
Length=(8)
Precision=(8)
KeyPosition=(0)
Position=(2)
Nulls=(Y)
Text=(Y)
Native=(VARCHAR)

[SourceDatabase]
CheckPoint=(7)
Name=(Source 127.0.0.1)
Physical=(127.0.0.1)
Server=(127.0.0.1)
Type=(1)
TypeExtended=(5)
User=(ADMIN)
Warehouse=(N)
Description=()
Notes=()
Contact=()
AgentSite=(Default TW AgentSite)
SecurityGroup=(Default Security Group)

[Table]
CheckPoint=(8)
Database=(Source 127.0.0.1)
FullName=(127.0.0.1.SRCLIB.MY_TAB)
Owner=(SRCLIB)
Physical=(MY_TAB)
Description=()
TypeIfFile=(0)
Binary=(N)
FirstRowNames=(N)
Delimiter=(N)
Notes=()

[Column]
Table=(127.0.0.1.SRCLIB.MY_TAB)
Name=(A)
Description=()
Notes=()
UserActions=()
Length=(4)
Precision=(10)
KeyPosition=(0)
Position=(1)
Nulls=(N)
Text=(N)
Native=(INTEGER)

[Column]
Table=(127.0.0.1.SRCLIB.MY_TAB)
Name=(B)
Description=()
Notes=()
UserActions=()
Length=(5)
Precision=(5)
KeyPosition=(0)
Position=(2)
Nulls=(Y)
Text=(Y)
Native=(CHAR)

[WarehouseDatabase]
CheckPoint=(9)
Name=(Warehouse SQLSRC)
Physical=(SQLSRC)
Server=(SQLSRC)
Type=(1)
TypeExtended=(5)
User=(ANYONE)
Warehouse=(Y)
Description=()
Notes=()
Contact=()
AgentSite=(Default TW AgentSite)
SecurityGroup=(Default Security Group)

[Table]
CheckPoint=(10)
Database=(Warehouse SQLSRC)
FullName=(SQLSRC..ITEMS)
Owner=()
Physical=(ITEMS)
Description=()
TypeIfFile=(0)
Binary=(N)
FirstRowNames=(N)
Delimiter=(N)
Notes=()

[Column]
Table=(SQLSRC..ITEMS)
Name=(ID)
Description=()
Notes=()
UserActions=()
Length=(4)
Precision=(9)
KeyPosition=(0)
Position=(1)
Nulls=(N)
Text=(N)
Native=(INTEGER)

[Column]
Table=(SQLSRC..ITEMS)
Name=(NAME)
Description=()
Notes=()
UserActions=()
Length=(30)
Precision=(30)
KeyPosition=(0)
Position=(2)
Nulls=(Y)
Text=(Y)
Native=(VARCHAR)

[Column]
Table=(SQLSRC..ITEMS)
Name=(EXTRA)
Description=(Tab here)
Notes=()
UserActions=()
Length=(3)
Precision=(3)
KeyPosition=(0)
Position=(3)
Nulls=(Y)
Text=(Y)
Native=(CHAR)

[WarehouseDatabase]
CheckPoint=(11)
Name=(Warehouse WAREHOUSE)
Physical=(WAREHOUSE)
Server=(WAREHOUSE)
Type=(1)
TypeExtended=(5)
User=(DWUSER)
Warehouse=(Y)
Description=()
Notes=()
Contact=()
AgentSite=(Default TW AgentSite)
SecurityGroup=(Default Security Group)

[Table]
CheckPoint=(12)
Database=(Warehouse WAREHOUSE)
FullName=(WAREHOUSE.DWLIB.ITEMS_DW)
Owner=(DWLIB)
Physical=(ITEMS_DW)
Description=()
TypeIfFile=(0)
Binary=(N)
FirstRowNames=(N)
Delimiter=(N)
Notes=()

[Column]
Table=(WAREHOUSE.DWLIB.ITEMS_DW)
Name=(ID)
Description=(Item '('number')'   key)
Notes=()
UserActions=()
Length=(4)
Precision=(10)
KeyPosition=(0)
Position=(1)
Nulls=(N)
Text=(N)
Native=(INTEGER)

[Column]
Table=(WAREHOUSE.DWLIB.ITEMS_DW)
Name=(NAME)
Description=(Name)
Notes=()
UserActions=()
Length=(30)
Precision=(30)
KeyPosition=(0)
Position=(2)
Nulls=(Y)
Text=(Y)
Native=(VARCHAR)

[Column]
Table=(WAREHOUSE.DWLIB.ITEMS_DW)
Name=(ODD)
Description=()
Notes=()
UserActions=()
Length=(7)
Precision=(7)
KeyPosition=(0)
Position=(3)
Nulls=(Y)
Text=(N)
Native=()

[SubjectArea]
CheckPoint=(13)
Name=(Area Sales Nightly)
Description=()
Notes=()

[BusinessView]
CheckPoint=(14)
SubjectArea=(Area Sales Nightly)
Name=(Sales Nightly / Load Items)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=(SELECT i.id, m.Amount FROM items i, "MixedCase" m WHERE '('i.id = 1')')
External=(Y)
CreateTarget=(N)
Type=(2)
SQLWarning=(0)

[BusinessViewInputTable]
View=(Sales Nightly / Load Items)
Database=(Source SQLSRC)
FullName=(SQLSRC..ITEMS)
Owner=()
Physical=(ITEMS)

[BusinessViewInputTable]
View=(Sales Nightly / Load Items)
Database=(Source SQLSRC)
FullName=(SQLSRC.."MixedCase")
Owner=()
Physical=("MixedCase")

[BusinessViewOutputTable]
View=(Sales Nightly / Load Items)
Database=(Warehouse WAREHOUSE)
FullName=(WAREHOUSE.DWLIB.ITEMS_DW)
Owner=(DWLIB)
Physical=(ITEMS_DW)

[BusinessView]
CheckPoint=(15)
SubjectArea=(Area Sales Nightly)
Name=(Sales Nightly / Copy Tabs)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=(SELECT * FROM SRCLIB.MY_TAB)
External=(Y)
CreateTarget=(N)
Type=(1)
SQLWarning=(0)

[PostCascade]
View=(Sales Nightly / Copy Tabs)
After=(Sales Nightly / Load Items)

[BusinessViewInputTable]
View=(Sales Nightly / Copy Tabs)
Database=(Source 127.0.0.1)
FullName=(127.0.0.1.SRCLIB.MY_TAB)
Owner=(SRCLIB)
Physical=(MY_TAB)

[BusinessViewOutputTable]
View=(Sales Nightly / Copy Tabs)
Database=(Warehouse SQLSRC)
FullName=(SQLSRC..ITEMS)
Owner=()
Physical=(ITEMS)

[SubjectArea]
CheckPoint=(16)
Name=(Area Olap Build)
Description=()
Notes=()

[BusinessView]
CheckPoint=(17)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 1)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[ProgramInstance]
CheckPoint=(18)
View=(Olap Build / Step 1)
Template=(Varnot: Load data from SQL table with load rules)
Key=(1000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(1000000)
Name=(Varnot Server Name)
Order=(1)
Data=(essbase1)
Key=(1000001)

[Parameter]
Instance=(1000000)
Name=(Varnot Application Name)
Order=(2)
Data=(Sample)
Key=(1000002)

[Parameter]
Instance=(1000000)
Name=(Varnot Database Name)
Order=(3)
Data=(Basic)
Key=(1000003)

[Parameter]
Instance=(1000000)
Name=(Varnot Userid)
Order=(4)
Data=(OLAPUSR)
Key=(1000004)

[Parameter]
Instance=(1000000)
Name=(Varnot Password)
Order=(5)
Data=(OLAPPW1)
Key=(1000005)

[Parameter]
Instance=(1000000)
Name=(Source Resource Access Userid)
Order=(6)
Data=(HOSTUSR)
Key=(1000006)

[Parameter]
Instance=(1000000)
Name=(Source Resource Access Password)
Order=(7)
Data=(HOSTPW2)
Key=(1000007)

[Parameter]
Instance=(1000000)
Name=(Load Rules File Name)
Order=(8)
Data=(SQLRUL)
Key=(1000008)

[Parameter]
Instance=(1000000)
Name=(Load Rules File Location Flag)
Order=(9)
Data=(0)
Key=(1000009)

[Parameter]
Instance=(1000000)
Name=(Varnot Utility Abort Flag)
Order=(10)
Data=(1)
Key=(1000010)

[BusinessView]
CheckPoint=(19)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 2)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[PostCascade]
View=(Olap Build / Step 2)
After=(Olap Build / Step 1)

[ProgramInstance]
CheckPoint=(20)
View=(Olap Build / Step 2)
Template=(Varnot: Free text data load)
Key=(2000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(2000000)
Name=(Source Table/File Names)
Order=(1)
Data=(sales.txt)
Key=(2000001)

[Parameter]
Instance=(2000000)
Name=(Varnot Server Name)
Order=(2)
Data=(essbase1)
Key=(2000002)

[Parameter]
Instance=(2000000)
Name=(Varnot Application Name)
Order=(3)
Data=(Sample)
Key=(2000003)

[Parameter]
Instance=(2000000)
Name=(Varnot Database Name)
Order=(4)
Data=(Basic)
Key=(2000004)

[Parameter]
Instance=(2000000)
Name=(Varnot Userid)
Order=(5)
Data=(OLAPUSR)
Key=(2000005)

[Parameter]
Instance=(2000000)
Name=(Varnot Password)
Order=(6)
Data=(OLAPPW1)
Key=(2000006)

[BusinessView]
CheckPoint=(21)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 3)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[PostCascade]
View=(Olap Build / Step 3)
After=(Olap Build / Step 2)

[ProgramInstance]
CheckPoint=(22)
View=(Olap Build / Step 3)
Template=(Varnot: Default calc)
Key=(3000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(3000000)
Name=(Varnot Server Name)
Order=(1)
Data=(essbase1)
Key=(3000001)

[Parameter]
Instance=(3000000)
Name=(Varnot Application Name)
Order=(2)
Data=(Sample)
Key=(3000002)

[Parameter]
Instance=(3000000)
Name=(Varnot Database Name)
Order=(3)
Data=(Basic)
Key=(3000003)

[Parameter]
Instance=(3000000)
Name=(Varnot Userid)
Order=(4)
Data=(OLAPUSR)
Key=(3000004)

[Parameter]
Instance=(3000000)
Name=(Varnot Password)
Order=(5)
Data=(OLAPPW1)
Key=(3000005)

[BusinessView]
CheckPoint=(23)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 4)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[PostCascade]
View=(Olap Build / Step 4)
After=(Olap Build / Step 3)

[ProgramInstance]
CheckPoint=(24)
View=(Olap Build / Step 4)
Template=(Varnot: Update outline from SQL table)
Key=(4000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(4000000)
Name=(Varnot Server Name)
Order=(1)
Data=(essbase1)
Key=(4000001)

[Parameter]
Instance=(4000000)
Name=(Varnot Application Name)
Order=(2)
Data=(Sample)
Key=(4000002)

[Parameter]
Instance=(4000000)
Name=(Varnot Database Name)
Order=(3)
Data=(Basic)
Key=(4000003)

[Parameter]
Instance=(4000000)
Name=(Varnot Userid)
Order=(4)
Data=(OLAPUSR)
Key=(4000004)

[Parameter]
Instance=(4000000)
Name=(Varnot Password)
Order=(5)
Data=(OLAPPW1)
Key=(4000005)

[Parameter]
Instance=(4000000)
Name=(Load Rules File Name)
Order=(6)
Data=(DIMRUL)
Key=(4000006)

[Parameter]
Instance=(4000000)
Name=(Load Rules File Location Flag)
Order=(7)
Data=(0)
Key=(4000007)

[BusinessView]
CheckPoint=(25)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 5)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[PostCascade]
View=(Olap Build / Step 5)
After=(Olap Build / Step 4)

[ProgramInstance]
CheckPoint=(26)
View=(Olap Build / Step 5)
Template=(Varnot: Update outline from file)
Key=(5000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(5000000)
Name=(Varnot Server Name)
Order=(1)
Data=(essbase1)
Key=(5000001)

[Parameter]
Instance=(5000000)
Name=(Varnot Application Name)
Order=(2)
Data=(Sample)
Key=(5000002)

[Parameter]
Instance=(5000000)
Name=(Varnot Database Name)
Order=(3)
Data=(Basic)
Key=(5000003)

[Parameter]
Instance=(5000000)
Name=(Varnot Userid)
Order=(4)
Data=(OLAPUSR)
Key=(5000004)

[Parameter]
Instance=(5000000)
Name=(Varnot Password)
Order=(5)
Data=(OLAPPW1)
Key=(5000005)

[Parameter]
Instance=(5000000)
Name=(Source Table/File Names)
Order=(6)
Data=(dims.txt)
Key=(5000006)

[Parameter]
Instance=(5000000)
Name=(Source File Location Flag)
Order=(7)
Data=(0)
Key=(5000007)

[Parameter]
Instance=(5000000)
Name=(Load Rules File Name)
Order=(8)
Data=(DIMRUL2)
Key=(5000008)

[Parameter]
Instance=(5000000)
Name=(Load Rules File Location Flag)
Order=(9)
Data=(0)
Key=(5000009)

[BusinessView]
CheckPoint=(27)
SubjectArea=(Area Olap Build)
Name=(Olap Build / Step 6)
Description=()
Notes=()
Contact=()
DataNotPresent=(0)
Generated=(N)
Select=()
External=(Y)
CreateTarget=(N)
Type=(3)
SQLWarning=(0)

[PostCascade]
View=(Olap Build / Step 6)
After=(Olap Build / Step 5)

[ProgramInstance]
CheckPoint=(28)
View=(Olap Build / Step 6)
Template=(Varnot: Calc with calc rules)
Key=(6000000)
AgentSite=(Olap Agents)
Notes=()

[Parameter]
Instance=(6000000)
Name=(Varnot Server Name)
Order=(1)
Data=(essbase1)
Key=(6000001)

[Parameter]
Instance=(6000000)
Name=(Varnot Application Name)
Order=(2)
Data=(Sample)
Key=(6000002)

[Parameter]
Instance=(6000000)
Name=(Varnot Database Name)
Order=(3)
Data=(Basic)
Key=(6000003)

[Parameter]
Instance=(6000000)
Name=(Varnot Userid)
Order=(4)
Data=(OLAPUSR)
Key=(6000004)

[Parameter]
Instance=(6000000)
Name=(Varnot Password)
Order=(5)
Data=(OLAPPW1)
Key=(6000005)

[Parameter]
Instance=(6000000)
Name=(Varnot Calc Script Name)
Order=(6)
Data=(CALCALL)
Key=(6000006)

[Parameter]
Instance=(6000000)
Name=(Varnot Calc Script Location)
Order=(7)
Data=(0)
Key=(6000007)

