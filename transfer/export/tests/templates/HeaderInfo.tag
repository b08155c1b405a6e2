[Header]
CheckPoint=(*CurrentCheckPointID++)
SecurityGroup=(*SecurityGroup)
ParameterName=(*TWPProgramInstanceParameterName)
