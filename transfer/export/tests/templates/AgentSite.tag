[AgentSite]
CheckPoint=(*CurrentCheckPointID++)
Name=(*AgentSite)
Description=(*AgentSiteDescription)
Notes=(*AgentSiteNotes)
OSType=(*AgentSiteOSType)
Host=(*AgentSiteTCPIPHostName)
User=(*AgentSiteUserid)
